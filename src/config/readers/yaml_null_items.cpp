#include "readers/yaml_null_items.h"

#include <libfyaml.h>

#include <memory>
#include <vector>

namespace varnel::config {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Whether the next line that holds more than blanks or a comment is indented
// deeper than `column`: then it holds the item's content.
bool contentFollows(std::string_view text, std::size_t from, std::size_t column) {
  for (std::size_t at = text.find('\n', from); at != std::string_view::npos; at = text.find('\n', at)) {
    std::size_t indent = ++at;
    while (indent < text.size() && text[indent] == ' ') ++indent;
    std::size_t first = indent;
    while (first < text.size() && isBlank(text[first])) ++first;
    if (first == text.size()) return false;
    if (text[first] == '\n' || text[first] == '\r' || text[first] == '#') continue;
    return indent - at > column;
  }
  return false;
}

// Where the dash of each line that holds only a dash (then blanks, a comment
// or a CR) stands, unless the item's content follows on deeper lines.
std::vector<std::size_t> loneDashes(std::string_view text) {
  std::vector<std::size_t> dashes;
  for (std::size_t at = text.find('-'); at != std::string_view::npos; at = text.find('-', at + 1)) {
    std::size_t start = at;
    while (start > 0 && isBlank(text[start - 1])) --start;
    if (start > 0 && text[start - 1] != '\n') continue;
    std::size_t after = at + 1;
    if (after < text.size() && !isBlank(text[after]) && text[after] != '\n' && text[after] != '\r') continue;
    while (after < text.size() && isBlank(text[after])) ++after;
    const bool lineEnds = after == text.size() || text[after] == '\n' || text[after] == '\r';
    if ((lineEnds || (text[after] == '#' && after > at + 1)) && !contentFollows(text, at, at - start)) {
      dashes.push_back(at);
    }
  }
  return dashes;
}

struct Release {
  void operator()(fy_parser* parser) const { fy_parser_destroy(parser); }
  void operator()(fy_diag* diag) const { fy_diag_destroy(diag); }
};

void ignoreOutput(fy_diag*, void*, const char*, std::size_t) {}

// Whether the parser reads the whole text without an error and meets every
// position in `nulls`, in order, as the start of the plain scalar "~".
bool confirmed(std::string_view text, const std::vector<std::size_t>& nulls) {
  // The parser's complaints are not the user's business: they go nowhere.
  fy_diag_cfg diagCfg;
  fy_diag_cfg_default(&diagCfg);
  diagCfg.fp = nullptr;
  diagCfg.output_fn = ignoreOutput;
  diagCfg.level = FYET_ERROR;
  const std::unique_ptr<fy_diag, Release> diag(fy_diag_create(&diagCfg));
  if (!diag) return false;
  fy_parse_cfg cfg{};
  cfg.flags = fy_parse_cfg_flags(FYPCF_QUIET | FYPCF_DEFAULT_VERSION_1_2 | FYPCF_JSON_NONE);
  cfg.diag = diag.get();
  const std::unique_ptr<fy_parser, Release> parser(fy_parser_create(&cfg));
  if (!parser || fy_parser_set_string(parser.get(), text.data(), text.size()) != 0) return false;
  std::size_t next = 0;
  bool ok = true;
  while (fy_event* event = fy_parser_parse(parser.get())) {
    if (const fy_mark* mark = fy_event_start_mark(event); ok && mark && next < nulls.size()) {
      if (mark->input_pos > nulls[next]) {
        ok = false;  // passed over an inserted null that is not a scalar of its own
      } else if (mark->input_pos == nulls[next] && event->type == FYET_SCALAR) {
        std::size_t length = 0;
        const char* value = fy_token_get_text(event->scalar.value, &length);
        ok =
            fy_token_scalar_style(event->scalar.value) == FYSS_PLAIN && value && std::string_view(value, length) == "~";
        ++next;
      }
    }
    fy_parser_event_free(parser.get(), event);
  }
  return ok && next == nulls.size() && !fy_parser_get_stream_error(parser.get());
}

}  // namespace

std::optional<std::string> explicitNullItems(std::string_view text) {
  const std::vector<std::size_t> dashes = loneDashes(text);
  if (dashes.empty()) return std::nullopt;
  std::string out;
  out.reserve(text.size() + 2 * dashes.size());
  std::vector<std::size_t> nulls;
  nulls.reserve(dashes.size());
  std::size_t from = 0;
  for (std::size_t dash : dashes) {
    out.append(text, from, dash + 1 - from).append(" ~");
    nulls.push_back(out.size() - 1);
    from = dash + 1;
  }
  out.append(text, from);
  if (!confirmed(out, nulls)) return std::nullopt;
  return out;
}

}  // namespace varnel::config

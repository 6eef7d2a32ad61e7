#include "readers/yaml_events.h"

#include <libfyaml.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_map>

#include "model/limits.h"
#include "model/read_error.h"
#include "readers/yaml_scalars.h"

namespace varnel::config {

// The reader counts every node it reads except mapping keys, and a stored
// scalar key is always followed by its value, so of the first B nodes in file
// order at least (B - 1) / 2 are counted. With this budget the counter passes
// its limit before the reader could need a dropped node: the reader fails
// exactly as it would on the whole tree, and stored nodes stay bounded.
const std::size_t YamlStream::nodeBudget = 2 * std::size_t(limits::nodes) + 3;

static_assert(sizeof(YamlNode) <= 72, "a node takes room for each of a document's values");

bool liesWithin(std::string_view text, std::string_view buffer) {
  const std::less<const char*> before;  // a total order, even across unrelated buffers
  return !before(text.data(), buffer.data()) && !before(buffer.data() + buffer.size(), text.data() + text.size());
}

namespace {

constexpr std::string_view coreTagPrefix = "tag:yaml.org,2002:";

std::string_view tokenText(fy_token* token) {
  std::size_t length = 0;
  const char* text = fy_token_get_text(token, &length);
  return text ? std::string_view(text, length) : std::string_view();
}

void ignoreOutput(fy_diag*, void*, const char*, std::size_t) {}

// libfyaml ends a clipped block scalar with a line break even when its last
// line has none, at the end of a file without a final line feed. A block
// scalar's value ends with a line break only where the file has one after
// its last content character; keep chomping already follows that rule.
std::string_view withoutMissingLineBreak(std::string_view value, fy_scalar_style style, fy_event& event,
                                         std::string_view input) {
  if ((style != FYSS_LITERAL && style != FYSS_FOLDED) || !value.ends_with('\n')) return value;
  const fy_mark* end = fy_event_end_mark(&event);
  if (!end) return value;
  std::size_t at = std::min(end->input_pos, input.size());
  while (at > 0 && (input[at - 1] == ' ' || input[at - 1] == '\t')) --at;
  if (at > 0 && input[at - 1] != '\n' && input[at - 1] != '\r') value.remove_suffix(1);
  return value;
}

}  // namespace

// Turns the events of one document into nodes.
class YamlDocumentBuilder {
 public:
  explicit YamlDocumentBuilder(std::string_view input) : input_(input) {}

  YamlDocument document;

  // Adds the node an event stands for; returns it, or null once over budget.
  YamlNode* add(YamlKind kind, std::int64_t line, std::int32_t column) {
    if (document.nodes_.size() >= YamlStream::nodeBudget) {
      dropFromHere();
      return nullptr;
    }
    YamlNode& node = document.nodes_.emplace_back();
    node.kind = kind;
    node.line = std::int32_t(line);
    node.column = column;
    if (open_.empty()) {
      if (!document.root_) document.root_ = &node;
    } else if (open_.back().node) {
      children_.push_back(&node);
    }
    return &node;
  }

  // A view of `text` that lives as long as the document: the input itself
  // when the text stands there as it is, else a copy.
  std::string_view keep(std::string_view text) { return liesWithin(text, input_) ? text : copy(text); }

  std::string_view copy(std::string_view text) {
    char* out = static_cast<char*>(document.memory_->allocate(text.size(), 1));
    std::copy(text.begin(), text.end(), out);
    return {out, text.size()};
  }

  // The non-specific tag "!" leaves a node its kind's own tag.
  std::string_view tag(const YamlEvent& event, std::string_view implied) {
    if (!event.tagged || event.tag == "!") return implied;
    return keep(event.tag);
  }

  std::string_view scalarTag(const YamlEvent& event, std::string_view text) {
    if (event.tagged) return tag(event, yamlTag::str);
    if (!event.plain) return yamlTag::str;
    return resolvePlainTag(text);
  }

  void open(YamlNode* node) { open_.push_back({node, children_.size()}); }

  // The content of a container is known whole only at its end: stored then
  // in one allocation of the right size.
  void close() {
    if (open_.empty()) return;
    const Open last = open_.back();
    open_.pop_back();
    const auto first = children_.begin() + std::ptrdiff_t(last.firstChild);
    if (last.node) {
      const std::size_t count = std::size_t(children_.end() - first);
      auto* stored = static_cast<const YamlNode**>(
          document.memory_->allocate(count * sizeof(const YamlNode*), alignof(const YamlNode*)));
      std::copy(first, children_.end(), stored);
      last.node->content = {stored, count};
    }
    children_.erase(first, children_.end());
  }

  void anchor(std::string_view name, YamlNode* node) {
    if (name.empty()) return;
    if (node) node->anchored = true;  // null when over the node budget
    anchors_[std::string(name)] = node;
  }

  // The anchored node, null when it was dropped; false when never anchored.
  bool resolve(std::string_view name, const YamlNode*& target) const {
    const auto found = anchors_.find(std::string(name));
    if (found == anchors_.end()) return false;
    target = found->second;
    return true;
  }

 private:
  void dropFromHere() {
    for (const Open& open : open_) {
      if (open.node) open.node->truncated = true;
    }
  }

  struct Open {
    YamlNode* node;          // null for a container that was not stored
    std::size_t firstChild;  // in children_
  };

  std::string_view input_;
  std::vector<Open> open_;
  std::vector<const YamlNode*> children_;  // of the open containers, in file order
  std::unordered_map<std::string, const YamlNode*> anchors_;
};

// libfyaml marks a quoted scalar after its opening quote and an alias after
// its "*"; the place shown is the indicator's.
bool YamlStream::afterIndicator(fy_event& event, const fy_mark& mark) const {
  if (mark.input_pos == 0 || mark.input_pos > input_.size()) return false;
  const char before = input_[mark.input_pos - 1];
  if (before == '*') return event.type == FYET_ALIAS;
  if ((before != '"' && before != '\'') || event.type != FYET_SCALAR) return false;
  const fy_scalar_style style = fy_token_scalar_style(event.scalar.value);
  return style == (before == '"' ? FYSS_DOUBLE_QUOTED : FYSS_SINGLE_QUOTED);
}

void YamlStream::Release::operator()(fy_diag* diag) const { fy_diag_destroy(diag); }
void YamlStream::Release::operator()(fy_parser* parser) const { fy_parser_destroy(parser); }

YamlStream::YamlStream(std::string_view text) : input_(text) {
  // Errors are collected, with their positions, instead of being printed.
  fy_diag_cfg diagCfg;
  fy_diag_cfg_default(&diagCfg);
  diagCfg.fp = nullptr;
  diagCfg.output_fn = ignoreOutput;
  diagCfg.level = FYET_ERROR;
  diag_.reset(fy_diag_create(&diagCfg));
  if (!diag_) throw ReadError(ReadFailure::syntax, "YAML parser could not start");
  fy_diag_set_collect_errors(diag_.get(), true);

  fy_parse_cfg cfg{};
  cfg.flags = fy_parse_cfg_flags(FYPCF_QUIET | FYPCF_DEFAULT_VERSION_1_2 | FYPCF_JSON_NONE);
  cfg.diag = diag_.get();
  parser_.reset(fy_parser_create(&cfg));
  if (!parser_ || fy_parser_set_string(parser_.get(), text.empty() ? "" : text.data(), text.size()) != 0) {
    throw ReadError(ReadFailure::syntax, "YAML parser could not start");
  }
}

void YamlStream::fail() {
  std::int64_t line = 0;
  void* iterator = nullptr;
  if (const fy_diag_error* error = fy_diag_errors_iterate(diag_.get(), &iterator)) line = error->line;
  if (line <= 0) line = lastLine_;
  // The library's own wording is left out: it can contain words such as
  // "entries" that the driver reads as a different kind of failure.
  throw ReadError::syntaxAtLine("YAML syntax error", line);
}

YamlStream::~YamlStream() {
  if (event_) fy_parser_event_free(parser_.get(), event_);
}

namespace {

YamlEventKind kindOf(fy_event_type type) {
  switch (type) {
    case FYET_DOCUMENT_START: return YamlEventKind::documentStart;
    case FYET_DOCUMENT_END: return YamlEventKind::documentEnd;
    case FYET_STREAM_END: return YamlEventKind::streamEnd;
    case FYET_MAPPING_START: return YamlEventKind::mappingStart;
    case FYET_MAPPING_END: return YamlEventKind::mappingEnd;
    case FYET_SEQUENCE_START: return YamlEventKind::sequenceStart;
    case FYET_SEQUENCE_END: return YamlEventKind::sequenceEnd;
    case FYET_SCALAR: return YamlEventKind::scalar;
    case FYET_ALIAS: return YamlEventKind::alias;
    default: return YamlEventKind::other;
  }
}

}  // namespace

bool YamlStream::read(YamlEvent& out) {
  if (event_) fy_parser_event_free(parser_.get(), event_);
  event_ = fy_parser_parse(parser_.get());
  if (!event_) {
    if (fy_parser_get_stream_error(parser_.get())) fail();
    return false;
  }
  fy_event& e = *event_;
  if (const fy_mark* mark = fy_event_start_mark(&e)) {
    lastLine_ = mark->line + 1;
    lastColumn_ = mark->column + 1 - (afterIndicator(e, *mark) ? 1 : 0);
  }
  out = YamlEvent{kindOf(e.type), lastLine_, lastColumn_, false, {}, {}, {}, false};
  fy_token* tag = nullptr;
  fy_token* anchor = nullptr;
  switch (e.type) {
    case FYET_MAPPING_START:
      tag = e.mapping_start.tag;
      anchor = e.mapping_start.anchor;
      break;
    case FYET_SEQUENCE_START:
      tag = e.sequence_start.tag;
      anchor = e.sequence_start.anchor;
      break;
    case FYET_SCALAR: {
      tag = e.scalar.tag;
      anchor = e.scalar.anchor;
      const fy_scalar_style style = fy_token_scalar_style(e.scalar.value);
      out.value = withoutMissingLineBreak(tokenText(e.scalar.value), style, e, input_);
      out.plain = style == FYSS_PLAIN;
      break;
    }
    case FYET_ALIAS: out.value = tokenText(e.alias.anchor); break;
    default: break;
  }
  if (anchor) out.anchor = tokenText(anchor);
  if (tag) {
    out.tagged = true;
    // "tag:yaml.org,2002:int" is written "!!int"; other tags stay as resolved.
    out.tag = tokenText(tag);
    if (out.tag.starts_with(coreTagPrefix)) {
      tag_.assign("!!").append(out.tag.substr(coreTagPrefix.size()));
      out.tag = tag_;
    }
  }
  return true;
}

bool YamlStream::anotherDocument() {
  YamlEvent event;
  while (read(event)) {
    if (event.kind == YamlEventKind::documentStart) {
      documentBegun_ = true;
      return true;
    }
    if (event.kind == YamlEventKind::streamEnd) return false;
  }
  return false;
}

std::optional<YamlDocument> YamlStream::next() {
  std::optional<YamlDocumentBuilder> builder;
  if (documentBegun_) builder.emplace(input_);
  documentBegun_ = false;
  YamlEvent e;
  while (read(e)) {
    switch (e.kind) {
      case YamlEventKind::documentStart: builder.emplace(input_); break;
      case YamlEventKind::documentEnd:
        if (builder) return std::move(builder->document);
        break;
      case YamlEventKind::streamEnd: return std::nullopt;
      case YamlEventKind::mappingStart:
      case YamlEventKind::sequenceStart: {
        const bool mapping = e.kind == YamlEventKind::mappingStart;
        YamlNode* node = builder->add(mapping ? YamlKind::mapping : YamlKind::sequence, e.line, e.column);
        if (node) node->tag = builder->tag(e, mapping ? yamlTag::map : yamlTag::seq);
        builder->anchor(e.anchor, node);
        builder->open(node);
        break;
      }
      case YamlEventKind::mappingEnd:
      case YamlEventKind::sequenceEnd: builder->close(); break;
      case YamlEventKind::scalar: {
        YamlNode* node = builder->add(YamlKind::scalar, e.line, e.column);
        if (node) {
          node->value = builder->keep(e.value);
          node->tag = builder->scalarTag(e, node->value);
        }
        builder->anchor(e.anchor, node);
        break;
      }
      case YamlEventKind::alias: {
        const YamlNode* target = nullptr;
        if (!builder->resolve(e.value, target)) throw ReadError::syntaxAtLine("undefined YAML alias", e.line);
        if (YamlNode* node = builder->add(YamlKind::alias, e.line, e.column)) node->target = target;
        break;
      }
      case YamlEventKind::other: break;
    }
  }
  return std::nullopt;
}

}  // namespace varnel::config

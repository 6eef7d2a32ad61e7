// The TOML decoder: toml++ parses, this file turns its tree into generic
// values, converts offset date-times to UTC and recovers how many fractional
// digits a local time was written with (toml++ keeps only nanoseconds).
#include <toml++/toml.h>

#include "model/read_error.h"
#include "model/text.h"
#include "model/value_text.h"
#include "readers/readers.h"

namespace varnel::config {

namespace {

// toml++ recurses once per key segment and per header segment and overflows
// its stack tens of thousands of levels down; nothing legitimate comes near
// this bound, while 65 to 1000 levels still reach Normalize's own depth limit.
constexpr int maxNesting = 1000;

// The deepest nesting of a file as toml++ will walk it: open arrays and
// inline tables plus the dotted segments of the key or header being read.
// Strings and comments are skipped; nothing else about the syntax is checked.
int nestingDepth(std::string_view s) {
  std::vector<char> open;  // '[' or '{' of open values
  bool inKey = true;       // reading a key (or a header), not a value
  bool inHeader = false;
  int segments = 1;
  int deepest = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      const std::string_view triple = c == '"' ? "\"\"\"" : "'''";
      const bool multi = s.substr(i, 3) == triple;
      const std::string_view closing = multi ? triple : triple.substr(0, 1);
      std::size_t j = i + closing.size();
      while (j < s.size()) {
        const char d = s[j];
        if (d == c && (!multi || s.substr(j, 3) == closing)) break;
        if (d == '\\' && c == '"')
          ++j;
        else if (d == '\n' && !multi)
          break;
        ++j;
      }
      i = std::min(s.size(), j + closing.size()) - 1;
      continue;
    }
    if (c == '#') {
      while (i + 1 < s.size() && s[i + 1] != '\n') ++i;
      continue;
    }
    if (c == '\n' && open.empty()) {
      inKey = true;
      inHeader = false;
      segments = 1;
      continue;
    }
    if (inKey || inHeader) {
      if (c == '.')
        ++segments;
      else if (c == '=' && !inHeader)
        inKey = false;
      else if (c == '[' && open.empty())
        inHeader = true;
      else if (c == ']' && inHeader)
        inKey = inHeader = false;
      deepest = std::max(deepest, int(open.size()) + segments);
      continue;
    }
    if (c == '[' || c == '{') {
      open.push_back(c);
      if (c == '{') {
        inKey = true;
        segments = 1;
      }
    } else if ((c == ']' || c == '}') && !open.empty()) {
      open.pop_back();
    } else if (c == ',' && !open.empty() && open.back() == '{') {
      inKey = true;
      segments = 1;
    }
    deepest = std::max(deepest, int(open.size()) + segments);
  }
  return deepest;
}

// Maps toml++ source positions (line, column in code points) to byte offsets.
class SourceText {
 public:
  explicit SourceText(std::string_view text) : text_(text) {}

  // How many fractional-second digits the time starting at `at` was written
  // with: the digits after "HH:MM:SS.".
  int fractionDigits(const toml::source_position& at) {
    std::size_t p = offset(at);
    const std::size_t colon = text_.find(':', p);
    if (colon == std::string_view::npos) return 0;
    p = colon + 6;  // past ":MM:SS"
    if (p >= text_.size() || text_[p] != '.') return 0;
    int digits = 0;
    while (++p < text_.size() && text_[p] >= '0' && text_[p] <= '9') ++digits;
    return digits;
  }

 private:
  std::size_t offset(const toml::source_position& at) {
    if (lineStarts_.empty()) {
      lineStarts_.push_back(0);
      for (std::size_t i = 0; i < text_.size(); ++i) {
        if (text_[i] == '\n') lineStarts_.push_back(i + 1);
      }
    }
    const std::size_t line = std::min<std::size_t>(std::max<std::size_t>(at.line, 1), lineStarts_.size());
    std::size_t p = lineStarts_[line - 1];
    char32_t c;
    for (std::uint32_t col = 1; col < at.column && p < text_.size(); ++col)
      p += std::max<std::size_t>(1, decodeUtf8(text_, p, c));
    return p;
  }

  std::string_view text_;
  std::vector<std::size_t> lineStarts_;
};

LocalTime localTime(const toml::time& t, int digits) {
  return LocalTime{t.hour, t.minute, t.second, t.nanosecond, std::min(digits, 9)};
}

LocalDate localDate(const toml::date& d) { return LocalDate{d.year, d.month, d.day}; }

GenericValue convertDateTime(const toml::value<toml::date_time>& v, SourceText& source) {
  const toml::date_time& dt = v.get();
  if (!dt.offset) {
    return LocalDateTime{localDate(dt.date), localTime(dt.time, source.fractionDigits(v.source().begin))};
  }
  const std::int64_t days = daysFromCivil(dt.date.year, dt.date.month, dt.date.day);
  const std::int64_t seconds =
      days * 86400 + dt.time.hour * 3600 + dt.time.minute * 60 + dt.time.second - dt.offset->minutes * 60;
  return Instant{seconds, dt.time.nanosecond};
}

// Takes the strings out of toml++'s tree, which is discarded afterwards, and
// counts the values it converts.
struct Converter {
  SourceText& source;
  std::int64_t& nodes;

  // A member is where its key was first written: for a table that only
  // dotted keys or headers imply, the first of them.
  static GenericValue placed(GenericValue value, const toml::source_position& at) {
    value.line = std::int32_t(at.line);
    value.column = std::int32_t(at.column);
    return value;
  }

  GenericValue convert(toml::node& node) {
    ++nodes;
    switch (node.type()) {
      case toml::node_type::table: {
        GenericMap map;
        map.reserve(node.as_table()->size());
        for (auto& [key, member] : *node.as_table()) map.emplace_back(key.str(), placed(convert(member), key.source().begin));
        return map;
      }
      case toml::node_type::array: {
        GenericList list;
        list.reserve(node.as_array()->size());
        for (toml::node& element : *node.as_array()) list.push_back(placed(convert(element), element.source().begin));
        return list;
      }
      case toml::node_type::string: return std::move(node.as_string()->get());
      case toml::node_type::integer: return std::int64_t(node.as_integer()->get());
      case toml::node_type::floating_point: return node.as_floating_point()->get();
      case toml::node_type::boolean: return node.as_boolean()->get();
      case toml::node_type::date: return localDate(node.as_date()->get());
      case toml::node_type::time: return localTime(node.as_time()->get(), source.fractionDigits(node.source().begin));
      case toml::node_type::date_time: return convertDateTime(*node.as_date_time(), source);
      default: return Null{};
    }
  }
};

}  // namespace

ValueTree decodeToml(std::string_view text) {
  // The driver dropped one byte-order mark; toml++ would quietly drop another.
  if (text.starts_with("\xEF\xBB\xBF")) throw ReadError::syntaxAtLine("byte-order mark inside the document", 1);
  if (nestingDepth(text) > maxNesting)
    throw ReadError(ReadFailure::limit, "toml: too many levels of nested keys or tables");
  toml::table root;
  try {
    root = toml::parse(text);
  } catch (const toml::parse_error& error) {
    throw ReadError::syntaxAtLine(std::string(error.description()), std::int64_t(error.source().begin.line));
  }
  SourceText source(text);
  std::int64_t nodes = 0;
  Converter converter{source, nodes};
  GenericValue value = Converter::placed(converter.convert(root), root.source().begin);
  return ValueTree{std::move(value), nodes};
}

}  // namespace varnel::config

// The TOML decoder: toml++ parses, this file walks its tree into entries,
// converts offset date-times to UTC and recovers how many fractional digits a
// local time was written with (toml++ keeps only nanoseconds).
#include <toml++/toml.h>

#include <charconv>
#include <memory>

#include "model/key_path.h"
#include "model/limits.h"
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

// Maps toml++ source positions (line, column in code points) to byte offsets,
// to recover how a time was written. Only a text where some time has a
// fraction of a second is looked at.
class SourceText {
 public:
  explicit SourceText(std::string_view text) {
    if (hasFraction(text)) text_ = text;
  }

  // How many fractional-second digits the time starting at `at` was written
  // with: the digits after "HH:MM:SS.".
  int fractionDigits(const toml::source_position& at) {
    if (text_.empty()) return 0;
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
  // Whether any colon is followed, where a time's seconds end, by a '.': a
  // text without one gives every time 0 digits.
  static bool hasFraction(std::string_view text) {
    for (std::size_t colon = text.find(':'); colon != std::string_view::npos; colon = text.find(':', colon + 1)) {
      if (colon + 6 < text.size() && text[colon + 6] == '.') return true;
    }
    return false;
  }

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

// Offset date-times become UTC instants.
std::string dateTimeText(const toml::value<toml::date_time>& v, SourceText& source) {
  const toml::date_time& dt = v.get();
  if (!dt.offset) {
    return formatLocalDateTime(
        LocalDateTime{localDate(dt.date), localTime(dt.time, source.fractionDigits(v.source().begin))});
  }
  const std::int64_t days = daysFromCivil(dt.date.year, dt.date.month, dt.date.day);
  const std::int64_t seconds =
      days * 86400 + dt.time.hour * 3600 + dt.time.minute * 60 + dt.time.second - dt.offset->minutes * 60;
  return formatInstant(Instant{seconds, dt.time.nanosecond});
}

// Walks toml++'s tree straight into entries, as Normalize walks a generic
// tree: depth first, members in byte order of name (toml++ keeps a table's
// members in a map ordered by those bytes), each entry placed where its key
// was first written.
class TableWalk {
 public:
  TableWalk(Document& doc, SourceText& source) : doc_(doc), source_(source) { path_.reserve(256); }

  void walk(const toml::node& node, const toml::source_position& at, std::int64_t depth) {
    if (depth > limits::depth) {
      throw ReadError(ReadFailure::limit, "structure exceeds " + std::to_string(limits::depth) + " levels");
    }
    char text[32];
    const std::size_t length = path_.size();
    switch (node.type()) {
      case toml::node_type::table: {
        const toml::table& table = *node.as_table();
        if (length != 0 || table.empty()) add(ValueType::object, itemsText(table.size(), text), depth, at);
        for (const auto& [key, member] : table) {
          appendChild(path_, key.str());
          walk(member, key.source().begin, depth + 1);
          path_.resize(length);
        }
        return;
      }
      case toml::node_type::array: {
        const toml::array& array = *node.as_array();
        add(ValueType::array, itemsText(array.size(), text), depth, at);
        for (std::size_t i = 0; i < array.size(); ++i) {
          appendElement(path_, i);
          walk(array[i], array[i].source().begin, depth + 1);
          path_.resize(length);
        }
        return;
      }
      case toml::node_type::string: add(ValueType::string, node.as_string()->get(), depth, at); return;
      case toml::node_type::integer: {
        const auto end = std::to_chars(text, text + sizeof text, node.as_integer()->get()).ptr;
        add(ValueType::number, std::string_view(text, std::size_t(end - text)), depth, at);
        return;
      }
      case toml::node_type::floating_point:
        add(ValueType::number, formatFloat(node.as_floating_point()->get()), depth, at);
        return;
      case toml::node_type::boolean:
        add(ValueType::boolean, node.as_boolean()->get() ? "true" : "false", depth, at);
        return;
      case toml::node_type::date:
        add(ValueType::date, formatLocalDate(localDate(node.as_date()->get())), depth, at);
        return;
      case toml::node_type::time:
        add(ValueType::time,
            formatLocalTime(localTime(node.as_time()->get(), source_.fractionDigits(node.source().begin))), depth,
            at);
        return;
      case toml::node_type::date_time: {
        const toml::value<toml::date_time>& v = *node.as_date_time();
        add(v.get().offset ? ValueType::datetime : ValueType::localDatetime, dateTimeText(v, source_), depth, at);
        return;
      }
      default: add(ValueType::null, "null", depth, at); return;
    }
  }

 private:
  void add(ValueType type, std::string_view value, std::int64_t depth, const toml::source_position& at) {
    doc_.Add(shownPath(path_), type, value, depth, {std::int32_t(at.line), std::int32_t(at.column)});
  }

  Document& doc_;
  SourceText& source_;
  std::string path_;  // the path of the value being walked; children extend it and cut it back
};

}  // namespace

void readToml(Document& doc, std::string_view text) {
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
  try {
    TableWalk(doc, source).walk(root, root.source().begin, 0);
  } catch (const ReadError&) {
    structureTooLarge(doc);
  }
}

}  // namespace varnel::config

#include "readers/ini_reader.h"

#include <algorithm>
#include <unordered_map>

#include "model/text.h"

namespace varnel::config {

namespace {

constexpr std::string_view tripleQuote = "\"\"\"";

// `text` from where trimSpace would have it begin.
std::string_view trimLeft(std::string_view text) {
  const std::string_view trimmed = trimSpace(text);
  return trimmed.empty() ? trimmed : text.substr(std::size_t(trimmed.data() - text.data()));
}

struct KeyName {
  std::string_view name;
  std::string_view rest;  // the text after the delimiter
};

KeyName keyName(std::string_view line, Reading reading) {
  std::string_view quote;
  if (line.starts_with(tripleQuote)) {
    quote = tripleQuote;
  } else if (line[0] == '"' || line[0] == '`') {
    quote = line.substr(0, 1);
  }
  KeyName key;
  std::string_view afterName = line;
  if (!quote.empty()) {
    const std::size_t close = line.find(quote, quote.size());
    if (close == std::string_view::npos) throw IniError("INI key name without its closing quote");
    key.name = line.substr(quote.size(), close - quote.size());
    afterName = line.substr(close + quote.size());
  }
  const auto at = std::find_if(afterName.begin(), afterName.end(), [](char c) { return c == '=' || c == ':'; });
  const std::size_t delimiter = at == afterName.end() ? std::string_view::npos : std::size_t(at - afterName.begin());
  if (delimiter == std::string_view::npos) {
    if (reading == Reading::specified) throw IniError("INI text that is neither a header nor an assignment");
    // A key without a value, as configparser's allow_no_value reads it.
    if (quote.empty()) key.name = trimSpace(afterName);
    key.rest = afterName.substr(afterName.size());
    return key;
  }
  if (quote.empty()) {
    if (delimiter == 0) throw IniError("INI assignment without a key name");
    key.name = trimSpace(afterName.substr(0, delimiter));
  }
  key.rest = afterName.substr(delimiter + 1);
  return key;
}

// Where `marker` first follows a space. Searched for the marker itself, which
// is rare, rather than for the space, which is not.
std::size_t afterSpace(std::string_view value, char marker) {
  for (std::size_t at = value.find(marker); at != std::string_view::npos; at = value.find(marker, at + 1)) {
    if (at > 0 && value[at - 1] == ' ') return at - 1;
  }
  return std::string_view::npos;
}

std::string_view withoutInlineComment(std::string_view value) {
  std::size_t cut = afterSpace(value, '#');
  if (cut == std::string_view::npos) cut = afterSpace(value, ';');
  if (cut != std::string_view::npos) value = trimSpace(value.substr(0, cut));
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0] &&
      value.find(value[0], 1) == value.size() - 1) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

class Loader {
 public:
  IniFile run(std::string_view text) {
    IniLines lines(text);
    file_.sections.reserve(2);
    file_.sections.push_back(IniSection{"DEFAULT", {}});
    IniLines::Line line;
    while (lines.next(line)) {
      if (line.kind == IniLines::Kind::header) {
        file_.sections.push_back(IniSection{std::string(line.name), {}});
        keyIndex_.clear();
      } else if (line.kind == IniLines::Kind::assignment) {
        std::string name = line.name == "-" ? "#" + std::to_string(++dashKeys_) : std::string(line.name);
        store(std::move(name), std::string(line.value));
      }
    }
    return std::move(file_);
  }

 private:
  void store(std::string name, std::string value) {
    std::vector<IniKey>& keys = file_.sections.back().keys;
    // Most loads hold one key; the index is built only for long sections.
    constexpr std::size_t scanned = 8;
    if (keys.size() < scanned) {
      for (IniKey& key : keys) {
        if (key.name == name) {
          key.value = std::move(value);
          return;
        }
      }
    } else {
      if (keyIndex_.empty()) {
        for (std::size_t i = 0; i < keys.size(); ++i) keyIndex_.emplace(keys[i].name, i);
      }
      const auto [found, added] = keyIndex_.try_emplace(name, keys.size());
      if (!added) {
        keys[found->second].value = std::move(value);
        return;
      }
    }
    keys.push_back(IniKey{std::move(name), std::move(value)});
  }

  IniFile file_;
  std::unordered_map<std::string, std::size_t> keyIndex_;  // of the current section, once it is long
  int dashKeys_ = 0;
};

}  // namespace

IniFile loadIni(std::string_view text) { return Loader().run(text); }

std::string_view IniLines::peek() const {
  const std::size_t end = text_.find('\n', at_);
  std::string_view line = text_.substr(at_, end == std::string_view::npos ? std::string_view::npos : end - at_);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

namespace {

// Where a line's text starts, in bytes: what configparser compares.
std::size_t indentOf(std::string_view line) {
  const std::string_view text = trimLeft(line);
  return text.empty() ? line.size() : std::size_t(text.data() - line.data());
}

}  // namespace

// The lines more indented than the assignment at `raw` continue its
// value, each trimmed, on a line of its own; blank lines between are kept as
// empty lines, comment lines are passed over, and blank lines at the end
// are not part of it.
std::string_view IniLines::indentedContinuation(std::string_view raw, std::string_view value) {
  const std::size_t indent = indentOf(raw);
  std::size_t blanks = 0;
  bool continued = false;
  while (!done_) {
    const std::string_view line = peek();
    const std::string_view text = trimSpace(line);
    if (!text.empty() && text[0] != '#' && text[0] != ';' && indentOf(line) <= indent) break;
    std::string_view taken;
    take(taken);
    if (text.empty()) {
      ++blanks;
    } else if (text[0] != '#' && text[0] != ';') {
      if (!continued) joined_.assign(value);
      continued = true;
      joined_.append(blanks + 1, '\n').append(text);
      blanks = 0;
    }
  }
  return continued ? std::string_view(joined_) : value;
}

bool IniLines::take(std::string_view& line) {
  if (done_) return false;
  ++number_;
  const std::size_t end = text_.find('\n', at_);
  done_ = end == std::string_view::npos;
  line = text_.substr(at_, done_ ? std::string_view::npos : end - at_);
  if (!done_ && line.ends_with('\r')) line.remove_suffix(1);
  at_ = done_ ? text_.size() : end + 1;
  last_ = line;
  return true;
}

// A value opened by `quote` on the current line, `tail` being what follows
// the opening quote.
std::string_view IniLines::quotedValue(std::string_view tail, std::string_view quote) {
  std::size_t close = tail.rfind(quote);
  if (close != std::string_view::npos) return tail.substr(0, close);
  std::string& value = joined_;
  value.assign(tail);
  std::string_view line;
  while (take(line)) {
    value.push_back('\n');
    close = line.rfind(quote);
    if (close != std::string_view::npos) return value.append(line.substr(0, close));
    value.append(line);
  }
  throw IniError("INI quoted value that never closes", quote);
}

// A trimmed value ending in a backslash, joined with the lines after it.
std::string_view IniLines::continuedValue(std::string_view first) {
  std::string& value = joined_;
  value.assign(first);
  std::string_view line;
  while (!value.empty() && value.back() == '\\') {
    value.pop_back();
    if (!take(line)) break;
    const std::string_view more = trimSpace(line);
    if (more.empty()) break;
    value.append(more);
  }
  return value;
}

std::string_view IniLines::readValue(std::string_view rest) {
  const std::string_view value = trimSpace(rest);
  // A quoted value keeps the blanks at its end: they may lie inside the quotes.
  const std::string_view quoted = rest.substr(std::size_t(value.data() - rest.data()));
  if (value.starts_with(tripleQuote)) return quotedValue(quoted.substr(3), tripleQuote);
  if (value.starts_with('`')) return quotedValue(quoted.substr(1), "`");
  if (value.ends_with('\\')) return continuedValue(value);
  return withoutInlineComment(value);
}

bool IniLines::next(Line& out) {
  std::string_view raw;
  if (!take(raw)) return false;
  out.raw = raw;
  out.number = number_;
  out.value = {};
  const std::string_view line = trimLeft(raw);
  if (line.empty() || line[0] == '#' || line[0] == ';') {
    out.kind = Kind::skipped;
    return true;
  }
  if (line[0] == '[') {
    const std::size_t close = line.rfind(']');
    if (close == std::string_view::npos) throw IniError("INI section header without \"]\"");
    if (close == 1) throw IniError("INI section header without a name");
    out.kind = Kind::header;
    out.name = line.substr(1, close - 1);
    return true;
  }
  const KeyName key = keyName(line, reading_);
  out.kind = Kind::assignment;
  out.keyAt = std::size_t(line.data() - raw.data());
  out.name = key.name;
  out.value = readValue(key.rest);
  // A value the quotes or backslashes already took over lines goes no further.
  if (reading_ == Reading::extended && last_.data() == raw.data()) out.value = indentedContinuation(raw, out.value);
  return true;
}

}  // namespace varnel::config

#include "readers/env_reader.h"

#include <optional>
#include <string>
#include <unordered_set>

#include "model/limits.h"
#include "model/messages.h"
#include "model/read_error.h"
#include "model/text.h"
#include "readers/env_decoder.h"
#include "readers/readers.h"

namespace varnel::config {

namespace {

constexpr std::string_view referenceBase = "VARNEL_REFERENCE_";
constexpr std::string_view probeName = "CONFIGVALUE";

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// `base` followed by as many more "_" as it takes not to occur in `text`:
// one more than the longest run of "_" after any occurrence of `base`. The
// base has no prefix that is also its suffix, so occurrences never overlap.
std::string absentMarker(std::string_view base, std::string_view text) {
  std::size_t extra = 0;
  for (std::size_t at = text.find(base); at != std::string_view::npos; at = text.find(base, at + base.size())) {
    std::size_t run = 0;
    while (at + base.size() + run < text.size() && text[at + base.size() + run] == '_') ++run;
    extra = std::max(extra, run + 1);
  }
  return std::string(base) + std::string(extra, '_');
}

// Decoding drops backslashes, so a marker spelt with escapes in the file
// would appear in a decoded value; the marker is chosen against the text with
// its backslashes removed, which makes it absent from every decoded value.
std::string withoutBackslashes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != '\\') out.push_back(c);
  }
  return out;
}

// The lines of the text, numbered from 1; CR LF ends a line like LF.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(withLineFeeds(text)), rest_(text_) {}

  std::optional<std::string_view> next() {
    if (done_) return std::nullopt;
    ++number_;
    const std::size_t end = rest_.find('\n');
    const std::string_view line = rest_.substr(0, end);
    if (end == std::string_view::npos)
      done_ = true;
    else
      rest_.remove_prefix(end + 1);
    return line;
  }

  std::int64_t number() const { return number_; }

 private:
  std::string text_;
  std::string_view rest_;
  std::int64_t number_ = 0;
  bool done_ = false;
};

class EnvReader {
 public:
  EnvReader(Document& doc, std::string_view text) : doc_(doc) {
    const std::string probe = text.find('\\') == std::string_view::npos ? std::string() : withoutBackslashes(text);
    referencePrefix_ = absentMarker(referenceBase, probe.empty() ? text : std::string_view(probe));
  }

  void read(std::string_view text) {
    doc_.EnvReferences.clear();
    doc_.envExpressions.emplace();
    decoded_ = decodeEnv(text);
    Lines lines(text);
    while (const auto line = lines.next()) readLine(*line, lines);
  }

 private:
  void readLine(std::string_view line, Lines& lines) {
    const std::int64_t n = lines.number();
    std::string_view t = trimSpace(line);
    if (t.empty() || t.starts_with('#')) {
      doc_.AddEnvLine({}, n, !t.empty());
      return;
    }
    if (t.size() >= 7 && t.starts_with("export "))
      t = trimSpace(t.substr(7));
    else
      t = trimSpace(t);
    const std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) {
      doc_.Issue(Severity::error, Code::syntax, "", n, Message::expectedAssignment);
      return;
    }
    const std::string_view keyPart = t.substr(0, eq);
    const std::string_view name = trimSpace(keyPart);
    if (!envKey(name)) {
      doc_.Issue(Severity::error, Code::syntax, "", n, Message::invalidEnvName);
      return;
    }
    if (keyPart != name || line.starts_with(' ') || line.starts_with('\t')) {
      doc_.Issue(Severity::warning, Code::whitespace, name, n, Message::whitespace);
    }
    const std::string value = rawValue(trimSpace(t.substr(eq + 1)), lines);
    readAssignment(std::string(name), value, n);
  }

  // The value as written, continued over the following lines until its
  // opening quote is closed.
  static std::string rawValue(std::string_view first, Lines& lines) {
    std::string value(first);
    if (!value.starts_with('"') && !value.starts_with('\'')) return value;
    std::size_t pos = 1;
    while (!quoteClosed(value, pos)) {
      const auto more = lines.next();
      if (!more) throw ReadError("unclosed quoted value");
      value.push_back('\n');
      value.append(*more);
    }
    return value;
  }

  void readAssignment(std::string name, const std::string& value, std::int64_t n) {
    ScannedReferences scan = scanEnvReferences(value, n);
    referenceTotal_ += scan.references.size();
    if (referenceTotal_ > limits::envReferences) throw ReadError("too many entries");
    std::vector<EnvReference>& refs = doc_.EnvReferences[name];
    refs = std::move(scan.references);
    (*doc_.envExpressions)[name] = expression(value, refs);
    if (scan.complex) {
      doc_.Issue(Severity::info, Code::envExpression, name, n, Message::envExpression);
    }
    if (!seen_.insert(name).second) {
      doc_.Issue(Severity::warning, Code::duplicate, name, n, Message::duplicateEnv);
      return;
    }
    doc_.AddEnvLine(name, n);
    const auto found = decoded_.find(name);
    doc_.Add(name, ValueType::string, found == decoded_.end() ? std::string_view() : found->second, 0);
  }

  // The decoded value with each reference replaced by its own token.
  EnvExpression expression(std::string_view value, const std::vector<EnvReference>& refs) const {
    EnvExpression e;
    std::string tokenized(probeName);  // decoded as the one statement CONFIGVALUE=...
    tokenized.push_back('=');
    tokenized.reserve(tokenized.size() + value.size() + refs.size() * (referencePrefix_.size() + 12));
    std::size_t at = 0;
    for (std::size_t k = 0; k < refs.size(); ++k) {
      std::string token = referencePrefix_ + std::to_string(k) + "_END";
      tokenized.append(value, at, std::size_t(refs[k].Start) - at).append(token);
      at = std::size_t(refs[k].End);
      e.tokens.emplace(std::move(token), refs[k].Name);
    }
    tokenized.append(value, at);

    auto values = decodeEnv(tokenized);
    const auto decoded = values.find(std::string(probeName));  // always there: it is the first statement
    if (decoded != values.end()) e.value = std::move(decoded->second);
    return e;
  }

  Document& doc_;
  std::string referencePrefix_;
  std::map<std::string, std::string> decoded_;
  std::unordered_set<std::string> seen_;
  std::size_t referenceTotal_ = 0;
};

// Where the first "}" at or after a position stands, remembered between
// calls with growing positions so that a value full of unclosed "${" is still
// scanned in linear time.
class BraceFinder {
 public:
  explicit BraceFinder(std::string_view s) : s_(s) {}
  std::size_t from(std::size_t pos) {
    if (!searched_ || (found_ != std::string_view::npos && found_ < pos)) {
      found_ = s_.find('}', pos);
      searched_ = true;
    }
    return found_;
  }

 private:
  std::string_view s_;
  std::size_t found_ = std::string_view::npos;
  bool searched_ = false;
};

}  // namespace

bool envKey(std::string_view name) {
  if (name.empty() || !(isAsciiLetter(name[0]) || name[0] == '_')) return false;
  for (char c : name) {
    if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '_') return false;
  }
  return true;
}

bool quoteClosed(std::string_view value, std::size_t& pos) {
  const char quote = value[0];
  while (pos < value.size()) {
    if (value[pos] == '\\')
      pos += 2;
    else if (value[pos] == quote)
      return true;
    else
      ++pos;
  }
  return false;
}

ScannedReferences scanEnvReferences(std::string_view value, std::int64_t line) {
  ScannedReferences out;
  if (value.starts_with('\'')) return out;
  const bool quoted = value.starts_with('"');
  const std::int64_t shift = quoted ? 1 : 0;
  const std::string_view s = value.substr(std::size_t(shift));
  BraceFinder braces(s);
  auto record = [&](std::string_view name, std::size_t start, std::size_t end) {
    out.references.push_back(
        EnvReference{std::string(name), line, std::int64_t(start) + shift, std::int64_t(end) + shift});
  };
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\n') ++line;
    if (c == '\\' && i + 1 < s.size()) {
      i += 2;
      continue;
    }
    if (quoted && c == '"') break;
    if (!quoted && c == '#' && i > 0 && (s[i - 1] == ' ' || s[i - 1] == '\t')) break;
    if (c != '$' || i + 1 == s.size()) {
      ++i;
      continue;
    }
    const char after = s[i + 1];
    if (after == '$') {
      i += 2;
    } else if (after == '{') {
      const std::size_t close = braces.from(i + 2);
      if (close == std::string_view::npos) {
        out.complex = true;
        ++i;
        continue;
      }
      const std::string_view name = s.substr(i + 2, close - i - 2);
      if (envKey(name))
        record(name, i, close + 1);
      else
        out.complex = true;
      i = close + 1;
    } else {
      std::size_t end = i + 1;
      while (end < s.size() && (isAsciiLetter(s[end]) || s[end] == '_' || (end > i + 1 && isAsciiDigit(s[end])))) ++end;
      if (end == i + 1) {
        ++i;
        continue;
      }
      record(s.substr(i + 1, end - i - 1), i, end);
      i = end;
    }
  }
  return out;
}

void parseEnv(Document& doc, std::string_view text) {
  EnvReader reader(doc, text);
  reader.read(text);
}

}  // namespace varnel::config

#include "readers/env_decoder.h"

#include <unicode/uchar.h>

#include <cstring>

#include "model/read_error.h"
#include "model/text.h"

namespace varnel::config {

namespace {

constexpr std::string_view exportWord = "export";

// Length of the blank code point at `pos`, or 0 when there is none.
std::size_t blankAt(std::string_view s, std::size_t pos) {
  if (pos >= s.size()) return 0;
  switch (s[pos]) {
    case '\t':
    case '\v':
    case '\f':
    case '\r':
    case ' ': return 1;
    case '\xC2': return pos + 1 < s.size() && (s[pos + 1] == '\x85' || s[pos + 1] == '\xA0') ? 2 : 0;
    default: return 0;
  }
}

// Whether the code point ending just before `pos` is blank.
bool blankBefore(std::string_view s, std::size_t pos) {
  if (pos >= 1 && blankAt(s, pos - 1) == 1) return true;
  return pos >= 2 && blankAt(s, pos - 2) == 2;
}

// The bounds of `s` without its leading and trailing blanks.
void trimBlanks(std::string_view s, std::size_t& begin, std::size_t& end) {
  while (std::size_t n = begin < end ? blankAt(s.substr(0, end), begin) : 0) begin += n;
  while (end > begin) {
    if (blankAt(s, end - 1) == 1)
      end -= 1;
    else if (end - begin >= 2 && blankAt(s, end - 2) == 2)
      end -= 2;
    else
      break;
  }
}

bool isAsciiNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '$';
}

// Letters and digits of any script count, so that a name the reader rejects
// is reported on its own line rather than failing the whole file.
std::size_t nameCharAt(std::string_view s, std::size_t pos) {
  const char c = s[pos];
  if (isAsciiNameChar(c)) return 1;
  if (std::size_t n = blankAt(s, pos)) return n;
  if (static_cast<unsigned char>(c) < 0x80) return 0;
  char32_t cp;
  const std::size_t length = decodeUtf8(s, pos, cp);
  return length != 0 && (u_isalpha(UChar32(cp)) || u_isdigit(UChar32(cp))) ? length : 0;
}

// Moves spans of the input [from, to) that the value copies as they are to
// their place in the value, which starts with input byte `from`; spans
// outside are dropped.
void placeSpans(std::vector<std::optional<EnvSpan>>* spans, std::size_t from, std::size_t to) {
  if (!spans) return;
  for (auto& span : *spans) {
    if (!span) continue;
    if (span->start >= from && span->end <= to)
      span = EnvSpan{span->start - from, span->end - from};
    else
      span.reset();
  }
}

// Reads one value at `pos` of `s`; leaves `pos` where the next statement is
// looked for. CR LF inside a quoted value reads as LF.
class ValueReader {
 public:
  ValueReader(std::string_view s, std::size_t& pos) : s_(s), pos_(pos) {}

  void read(EnvValue& out, std::vector<std::optional<EnvSpan>>* spans) {
    skipBlanks();
    if (pos_ < s_.size() && (s_[pos_] == '"' || s_[pos_] == '\''))
      readQuoted(s_[pos_], out, spans);
    else
      readUnquoted(out, spans);
  }

  void skipBlanks() {
    while (std::size_t n = blankAt(s_, pos_)) pos_ += n;
  }

  void skipLine() {
    const std::size_t end = s_.find('\n', pos_);
    pos_ = end == std::string_view::npos ? s_.size() : end;
  }

 private:
  void readQuoted(char quote, EnvValue& out, std::vector<std::optional<EnvSpan>>* spans) {
    const std::size_t open = pos_;
    std::size_t close = s_.find(quote, open + 1);
    while (close != std::string_view::npos && s_[close - 1] == '\\') close = s_.find(quote, close + 1);
    if (close == std::string_view::npos) throw ReadError(ReadFailure::syntax, "env: unterminated quoted value");
    const std::string_view body = s_.substr(open + 1, close - open - 1);
    pos_ = close + 1;
    skipLine();  // what follows the closing quote on its line is not part of the value
    if (quote == '"' && body.find('\\') != std::string_view::npos) {
      unescape(body, open + 1, out, spans);
    } else if (body.find("\r\n") != std::string_view::npos) {
      unescape(body, open + 1, out, spans, false);
    } else {
      out.owned = false;
      out.input = body;
      placeSpans(spans, open + 1, close);
    }
  }

  // Replaces each backslash pair (when `escapes`) and each CR LF; spans are
  // followed to their new place.
  static void unescape(std::string_view body, std::size_t base, EnvValue& out,
                       std::vector<std::optional<EnvSpan>>* spans, bool escapes = true) {
    std::string& d = out.decoded;
    d.clear();
    d.reserve(body.size());
    std::size_t next = 0;  // the next span to place
    auto at = [&](std::size_t i) {
      if (!spans) return;
      while (next < spans->size() && (!(*spans)[next] || (*spans)[next]->start < base + i)) {
        if ((*spans)[next] && (*spans)[next]->start < base) (*spans)[next].reset();
        ++next;
      }
      if (next < spans->size() && (*spans)[next]->start == base + i) {
        EnvSpan& span = *(*spans)[next];
        const std::size_t length = span.end - span.start;
        if (span.end <= base + body.size()) {
          span = EnvSpan{d.size(), d.size() + length};
        } else {
          (*spans)[next].reset();
        }
        ++next;
      }
    };
    for (std::size_t i = 0; i < body.size(); ++i) {
      at(i);
      const char c = body[i];
      if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') continue;
      if (!escapes || c != '\\' || i + 1 == body.size()) {
        d.push_back(c);
        continue;
      }
      char escaped = body[++i];
      if (escaped == '\r' && i + 1 < body.size() && body[i + 1] == '\n') escaped = body[++i];
      d.push_back(escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped);
    }
    if (spans) {
      for (; next < spans->size(); ++next) (*spans)[next].reset();
    }
    out.owned = true;
  }

  void readUnquoted(EnvValue& out, std::vector<std::optional<EnvSpan>>* spans) {
    const std::size_t start = pos_;
    // One search for each end: find_first_of would test the two for every byte.
    std::size_t end = s_.find('\n', pos_);
    if (end == std::string_view::npos) end = s_.size();
    if (const void* cr = std::memchr(s_.data() + start, '\r', end - start)) end = std::size_t(static_cast<const char*>(cr) - s_.data());
    pos_ = end;
    const std::string_view value = s_.substr(start, end - start);
    std::size_t cut = value.size();
    for (std::size_t i = value.rfind('#'); i != std::string_view::npos && i > 0; i = value.rfind('#', i - 1)) {
      if (blankBefore(value, i)) {
        cut = i;
        break;
      }
    }
    std::size_t begin = 0;
    trimBlanks(value, begin, cut);
    out.owned = false;
    out.input = value.substr(begin, cut - begin);
    placeSpans(spans, start + begin, start + cut);
  }

  std::string_view s_;
  std::size_t& pos_;
};

}  // namespace

bool EnvStatements::skipToStatement() {
  while (pos_ < s_.size()) {
    if (s_[pos_] == '\n')
      ++pos_;
    else if (std::size_t n = blankAt(s_, pos_))
      pos_ += n;
    else
      return true;
  }
  return false;
}

std::string_view EnvStatements::readName() {
  if (s_.substr(pos_).starts_with(exportWord) && blankAt(s_, pos_ + exportWord.size())) {
    pos_ += exportWord.size();
    ValueReader(s_, pos_).skipBlanks();
  }
  const std::size_t start = pos_;
  // Mostly the name is ASCII name characters alone, told apart at a glance.
  while (pos_ < s_.size() && isAsciiNameChar(s_[pos_])) ++pos_;
  while (pos_ < s_.size() && s_[pos_] != '=' && s_[pos_] != ':') {
    const std::size_t length = nameCharAt(s_, pos_);
    if (length == 0) throw ReadError(ReadFailure::syntax, "env: unexpected character in a variable name");
    pos_ += length;
  }
  if (pos_ >= s_.size()) throw ReadError(ReadFailure::syntax, "env: variable name without an assignment");
  std::size_t begin = start, end = pos_;
  trimBlanks(s_, begin, end);
  ++pos_;  // the "=" or ":"
  return s_.substr(begin, end - begin);
}

std::size_t EnvStatements::upcoming() {
  while (skipToStatement()) {
    if (s_[pos_] != '#') return pos_;
    ValueReader(s_, pos_).skipLine();
  }
  return s_.size();
}

const EnvStatement* EnvStatements::next() {
  if (upcoming() < s_.size()) {
    statement_.name = readName();
    ValueReader(s_, pos_).read(statement_.value, nullptr);
    return &statement_;
  }
  return nullptr;
}

EnvValue decodeEnvValue(std::string_view raw, std::vector<std::optional<EnvSpan>>* spans) {
  EnvValue value;
  std::size_t pos = 0;
  ValueReader(raw, pos).read(value, spans);
  EnvStatements rest(raw.substr(pos));
  while (rest.next()) {
  }
  return value;
}

std::map<std::string, std::string> decodeEnv(std::string_view text) {
  std::map<std::string, std::string> values;
  EnvStatements statements(text);
  while (const EnvStatement* s = statements.next()) {
    values.insert_or_assign(std::string(s->name), std::string(s->value.text()));
  }
  return values;
}

}  // namespace varnel::config

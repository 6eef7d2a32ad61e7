#include "readers/env_decoder.h"

#include <unicode/uchar.h>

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

std::string_view trimBlanks(std::string_view s) {
  while (std::size_t n = blankAt(s, 0)) s.remove_prefix(n);
  while (!s.empty()) {
    if (blankAt(s, s.size() - 1) == 1)
      s.remove_suffix(1);
    else if (s.size() >= 2 && blankAt(s, s.size() - 2) == 2)
      s.remove_suffix(2);
    else
      break;
  }
  return s;
}

class Decoder {
 public:
  explicit Decoder(std::string_view text) : s_(text) {}

  std::map<std::string, std::string> run() {
    std::map<std::string, std::string> values;
    while (skipToStatement()) {
      if (s_[pos_] == '#') {
        skipLine();
        continue;
      }
      std::string name = readName();
      values.insert_or_assign(std::move(name), readValue());
    }
    return values;
  }

 private:
  // Skips blanks and line feeds; false at the end of the text.
  bool skipToStatement() {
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

  void skipBlanks() {
    while (std::size_t n = blankAt(s_, pos_)) pos_ += n;
  }

  void skipLine() {
    const std::size_t end = s_.find('\n', pos_);
    pos_ = end == std::string_view::npos ? s_.size() : end;
  }

  // Letters and digits of any script count, so that a name the reader rejects
  // is reported on its own line rather than failing the whole file.
  bool nameCharAt(std::size_t& length) const {
    const char c = s_[pos_];
    if (c == '.' || c == '_' || c == '$') return (length = 1), true;
    if ((length = blankAt(s_, pos_))) return true;
    char32_t cp;
    length = decodeUtf8(s_, pos_, cp);
    return length != 0 && (u_isalpha(UChar32(cp)) || u_isdigit(UChar32(cp)));
  }

  std::string readName() {
    if (s_.substr(pos_).starts_with(exportWord) && blankAt(s_, pos_ + exportWord.size())) {
      pos_ += exportWord.size();
      skipBlanks();
    }
    const std::size_t start = pos_;
    while (pos_ < s_.size() && s_[pos_] != '=' && s_[pos_] != ':') {
      std::size_t length = 0;
      if (!nameCharAt(length)) throw ReadError("env: unexpected character in a variable name");
      pos_ += length;
    }
    if (pos_ >= s_.size()) throw ReadError("env: variable name without an assignment");
    const std::string_view name = trimBlanks(s_.substr(start, pos_ - start));
    ++pos_;  // the "=" or ":"
    return std::string(name);
  }

  std::string readValue() {
    skipBlanks();
    if (pos_ < s_.size() && (s_[pos_] == '"' || s_[pos_] == '\'')) return readQuoted(s_[pos_]);
    return readUnquoted();
  }

  std::string readQuoted(char quote) {
    const std::size_t open = pos_;
    std::size_t close = s_.find(quote, open + 1);
    while (close != std::string_view::npos && s_[close - 1] == '\\') close = s_.find(quote, close + 1);
    if (close == std::string_view::npos) throw ReadError("env: unterminated quoted value");
    const std::string_view body = s_.substr(open + 1, close - open - 1);
    pos_ = close + 1;
    skipLine();  // what follows the closing quote on its line is not part of the value
    return quote == '"' ? unescape(body) : std::string(body);
  }

  static std::string unescape(std::string_view body) {
    std::string out;
    out.reserve(body.size());
    for (std::size_t i = 0; i < body.size(); ++i) {
      if (body[i] != '\\' || i + 1 == body.size()) {
        out.push_back(body[i]);
        continue;
      }
      const char next = body[++i];
      out.push_back(next == 'n' ? '\n' : next == 'r' ? '\r' : next);
    }
    return out;
  }

  std::string readUnquoted() {
    const std::size_t end = s_.find_first_of("\r\n", pos_);
    std::string_view value = s_.substr(pos_, std::min(end, s_.size()) - pos_);
    pos_ += value.size();
    for (std::size_t i = value.size(); i-- > 1;) {
      if (value[i] == '#' && blankBefore(value, i)) {
        value = value.substr(0, i);
        break;
      }
    }
    return std::string(trimBlanks(value));
  }

  std::string_view s_;
  std::size_t pos_ = 0;
};

}  // namespace

std::string withLineFeeds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  for (std::size_t hit = text.find("\r\n"); hit != std::string_view::npos; hit = text.find("\r\n", at)) {
    out.append(text, at, hit - at).push_back('\n');
    at = hit + 2;
  }
  out.append(text, at);
  return out;
}

std::map<std::string, std::string> decodeEnv(std::string_view text) {
  if (text.find('\r') == std::string_view::npos) return Decoder(text).run();
  const std::string normalized = withLineFeeds(text);
  return Decoder(normalized).run();
}

}  // namespace varnel::config

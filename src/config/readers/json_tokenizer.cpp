/*
 * Hands out JSON tokens one call at a time, keeping the grammar in expect_ (what the next token
 * may be) and in open_ (a stack of the brackets still open). next() skips white space, then lets
 * expect_ pick the reader. readValue, readString, readNumber, readWord, open and close move pos_
 * past their token, and afterValue sets what may follow it. Unescaped strings and number literals
 * are views into the input, while strings with escapes are decoded into scratch_.
 */
#include "readers/json_tokenizer.h"

#include <array>

#include "model/read_error.h"
#include "model/text.h"

namespace varnel::config {

namespace {

using Kind = JsonToken::Kind;

// Bytes that end a plain run inside a string: the quote, the backslash and
// the control characters, which JSON forbids unescaped.
constexpr std::array<bool, 256> stringStops = [] {
  // Marks bytes 0x00 to 0x1F, the quote and the backslash, so the string scans step over every
  // other byte, UTF-8 included, with one table lookup each.
  std::array<bool, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[c] = true;
  t['"'] = t['\\'] = true;
  return t;
}();

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The offset is pos_ at the call, so a caller that wants the offending byte named moves pos_ onto
// it first, as the invalid escape does.
void JsonTokenizer::fail(const char* what) const { throw ReadError::syntaxAtOffset(what, pos_); }

void JsonTokenizer::skipBlanks() {
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++pos_;
      continue;
    }
    if (c != '\n') return;
    // A new line: the blanks that open it are ASCII, so they are counted
    // as columns while they are skipped.
    ++line_;
    // Once past a line feed, the leading blanks of the new line set columns_ directly and counted_
    // just past them, where column() then starts; for "\n  x", columns_ becomes 2 and x is at
    // column 3.
    const std::size_t lineStart = ++pos_;
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    counted_ = pos_;
    columns_ = std::int32_t(pos_ - lineStart);
  }
}

bool JsonTokenizer::more() {
  skipSpace();
  if (pos_ >= text_.size()) return false;
  const char c = text_[pos_];
  // The end of the text also gives false, leaving the next call of next() to report it.
  return c != ']' && c != '}';
}

JsonToken JsonTokenizer::next() {
  skipSpace();
  const bool atEnd = pos_ >= text_.size();
  if (expect_ == Expect::done) {
    if (atEnd) return JsonToken{};
    fail("invalid character after top-level value");
  }
  if (atEnd) fail("unexpected end of JSON input");
  const char c = text_[pos_];
  switch (expect_) {
    case Expect::arrayFirst: return c == ']' ? close() : readValue();
    case Expect::objectFirst:
      if (c == '}') return close();
      // Any other first byte of an object must open a key.
      [[fallthrough]];
    case Expect::key:
      if (c != '"') fail("expected string for object key");
      start_ = pos_;
      {
        JsonToken key = readString();
        expect_ = Expect::colon;
        return key;
      }
    case Expect::colon:
      if (c != ':') fail("expected colon after object key");
      ++pos_;
      skipSpace();
      if (pos_ >= text_.size()) fail("unexpected end of JSON input");
      // The colon is consumed within this call, so the token after a key is its value.
      return readValue();
    case Expect::commaOrClose:
      if (c == ']' || c == '}') return close();
      if (c != ',') fail("expected comma or closing delimiter");
      ++pos_;
      // The innermost bracket decides between a value and a key after a comma, and the recursive
      // call handles those states directly, one level deep; a trailing comma, as in [1,], then
      // fails when ']' is read as a value.
      expect_ = open_.back() == '[' ? Expect::value : Expect::key;
      return next();
    default:  // topValue, value
      return readValue();
  }
}

JsonToken JsonTokenizer::readValue() {
  start_ = pos_;
  const char c = text_[pos_];
  JsonToken token;
  switch (c) {
    case '[':
    case '{': return open(c);
    case '"': token = readString(); break;
    case 't': token = readWord("true", JsonToken{Kind::boolean, {}, true}); break;
    case 'f': token = readWord("false", JsonToken{Kind::boolean, {}, false}); break;
    case 'n': token = readWord("null", JsonToken{Kind::null, {}, false}); break;
    default:
      if (c != '-' && !isDigit(c)) fail("invalid character looking for beginning of value");
      token = readNumber();
  }
  afterValue();
  return token;
}

JsonToken JsonTokenizer::open(char bracket) {
  ++pos_;
  open_.push_back(bracket);
  expect_ = bracket == '[' ? Expect::arrayFirst : Expect::objectFirst;
  return JsonToken{bracket == '[' ? Kind::beginArray : Kind::beginObject, {}, false};
}

JsonToken JsonTokenizer::close() {
  const char c = text_[pos_];
  const char wanted = open_.back() == '[' ? ']' : '}';
  // In [1} the innermost bracket is '[', so '}' fails here with pos_ on it.
  if (c != wanted) fail("mismatched closing delimiter");
  ++pos_;
  open_.pop_back();
  // The closed container is itself a value of its parent, so its parent now expects a comma or its
  // own close, or done at the top.
  afterValue();
  return JsonToken{c == ']' ? Kind::endArray : Kind::endObject, {}, false};
}

void JsonTokenizer::afterValue() { expect_ = open_.empty() ? Expect::done : Expect::commaOrClose; }

JsonToken JsonTokenizer::readWord(std::string_view word, JsonToken token) {
  // substr stops at the end of the text, so a cut-off literal such as "tru" fails here too; a
  // letter right after a whole word is left for next() to reject.
  if (text_.substr(pos_, word.size()) != word) fail("invalid literal");
  pos_ += word.size();
  return token;
}

JsonToken JsonTokenizer::readNumber() {
  const std::size_t start = pos_;
  auto digits = [&] {
    const std::size_t from = pos_;
    while (pos_ < text_.size() && isDigit(text_[pos_])) ++pos_;
    if (pos_ == from) fail("expected digit in number");
  };
  if (text_[pos_] == '-') ++pos_;
  // A leading zero stands alone: in 012 only 0 is read, and next() then fails on the 1.
  if (pos_ < text_.size() && text_[pos_] == '0') {
    ++pos_;
  } else {
    digits();
  }
  if (pos_ < text_.size() && text_[pos_] == '.') {
    ++pos_;
    digits();
  }
  if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    ++pos_;
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
    digits();
  }
  return JsonToken{Kind::number, text_.substr(start, pos_ - start), false};
}

JsonToken JsonTokenizer::readString() {
  const std::size_t start = ++pos_;  // past the opening quote
  const auto* bytes = reinterpret_cast<const unsigned char*>(text_.data());
  while (pos_ < text_.size() && !stringStops[bytes[pos_]]) ++pos_;
  if (pos_ < text_.size() && text_[pos_] == '"') {
    // Without escapes the token views the input between the quotes, and pos_ moves past the
    // closing one.
    return JsonToken{Kind::string, text_.substr(start, pos_++ - start), false};
  }
  // Escapes (or an error): decode into the scratch buffer.
  scratch_.assign(text_.data() + start, pos_ - start);
  auto hex4 = [&]() -> int {
    if (pos_ + 4 > text_.size()) fail("unexpected end of string escape");
    int v = 0;
    for (int i = 0; i < 4; ++i) {
      const int h = hexValue(text_[pos_ + std::size_t(i)]);
      if (h < 0) fail("invalid character in \\u escape");
      v = v * 16 + h;
    }
    pos_ += 4;
    return v;
  };
  while (true) {
    while (pos_ < text_.size() && !stringStops[bytes[pos_]]) scratch_.push_back(text_[pos_++]);
    if (pos_ >= text_.size()) fail("unexpected end of JSON input in string");
    const char c = text_[pos_];
    if (c == '"') {
      ++pos_;
      return JsonToken{Kind::string, scratch_, false};
    }
    if (c != '\\') fail("invalid control character in string");
    if (++pos_ >= text_.size()) fail("unexpected end of JSON input in string");
    const char e = text_[pos_++];
    switch (e) {
      case '"':
      case '\\':
      case '/': scratch_.push_back(e); break;
      case 'b': scratch_.push_back('\b'); break;
      case 'f': scratch_.push_back('\f'); break;
      case 'n': scratch_.push_back('\n'); break;
      case 'r': scratch_.push_back('\r'); break;
      case 't': scratch_.push_back('\t'); break;
      case 'u': {
        char32_t cp = char32_t(hex4());
        if (cp >= 0xD800 && cp <= 0xDBFF && text_.substr(pos_, 2) == "\\u") {
          const std::size_t back = pos_;
          pos_ += 2;
          const char32_t low = char32_t(hex4());
          if (low >= 0xDC00 && low <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else {
            pos_ = back;  // not a pair: the second escape stands on its own
          }
        }
        if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;  // a lone surrogate
        appendUtf8(scratch_, cp);
        break;
      }
      // Backs up so that the error's offset is the escape letter itself.
      default: --pos_; fail("invalid escape in string");
    }
  }
}

}  // namespace varnel::config

/*
 * Reads one JSON value into a flat tape in a single pass, without recursion: open_ holds the token
 * of each open container, and read loops over their items, passing each to readValue or, inside an
 * object, to readMember. Every name, scalar and container becomes one token with its offset,
 * length, line and column. A container's length is set at its close to the token count at that
 * moment, which is the index just past its contents. Strings with escapes are decoded into the
 * tape's own buffer; all others are views of the source.
 */
#include "readers/json_tape.h"

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/read_error.h"
#include "model/text.h"

namespace varnel::config {

namespace {

// Bytes that end a plain run inside a string: the quote, the backslash, the
// control characters, which JSON forbids unescaped, and the bytes of
// non-ASCII characters, which columns count apart.
constexpr std::array<bool, 256> stringStops = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[c] = true;
  for (int c = 0x80; c < 0x100; ++c) t[c] = true;
  t['"'] = t['\\'] = true;
  return t;
}();

// The first position from `i` whose byte ends a plain run; `n` when none
// does. Sixteen bytes at a time where the processor has SSE2: a signed
// compare with 0x20 finds the controls and the bytes from 0x80 at once.
std::size_t plainRunEnd(const unsigned char* s, std::size_t i, std::size_t n) {
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(0x20);
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i stops =
        _mm_or_si128(_mm_cmplt_epi8(v, space), _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)));
    const int mask = _mm_movemask_epi8(stops);
    // The lowest set bit of the mask marks the first stopping byte of the block; fewer than
    // sixteen trailing bytes are left to the table loop below.
    if (mask != 0) return i + std::size_t(__builtin_ctz(unsigned(mask)));
  }
#endif
  while (i < n && !stringStops[s[i]]) ++i;
  return i;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Gives a value from 0 to 15, or -1 for a character that is not hex, which readHex4 then refuses.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class TapeReader {
 public:
  TapeReader(std::string_view text, const JsonTapeLimits& limits, JsonTape& tape)
      : text_(text), bytes_(reinterpret_cast<const unsigned char*>(text.data())), limits_(limits), tape_(tape) {
    // Tokens not marked decoded hold offsets into this text.
    tape_.source = text;
  }

  void read();

 private:
  [[noreturn]] void stop(const ReadError& error);
  [[noreturn]] void fail(const char* what) { stop(ReadError::syntaxAtOffset(what, pos_)); }
  void countValue();
  void skipSpace() {
    // Fast path: any byte above the space, non-ASCII included, is not white space.
    if (pos_ < text_.size() && bytes_[pos_] > ' ') return;
    skipBlanks();
  }
  void skipBlanks();
  // The next byte after white space, which must exist.
  char nextByte() {
    skipSpace();
    if (pos_ >= text_.size()) fail("unexpected end of JSON input");
    return text_[pos_];
  }
  // Columns count code points. On the line "é": 1, the 1 sits six bytes in with one continuation
  // byte before it, so 6 - 0 - 1 + 1 gives column 6.
  std::int32_t columnAt(std::size_t at) const { return std::int32_t(at - lineStart_ - continuations_) + 1; }
  void push(JsonKind kind, std::size_t offset, std::size_t length, std::int32_t column, bool decoded = false) {
    tape_.tokens.push_back(JsonToken{std::uint32_t(offset), std::uint32_t(length), line_, column, kind, decoded});
  }
  void readMember();
  void readValue();
  void readString();
  void readEscapedString(std::size_t start, std::int32_t column);
  char32_t readHex4();
  void readNumber();
  void readWord(std::string_view word, JsonKind kind);

  std::string_view text_;
  const unsigned char* bytes_;
  JsonTapeLimits limits_;
  JsonTape& tape_;
  std::size_t pos_ = 0;
  std::vector<std::uint32_t> open_;  // the token of each open container, innermost last
  std::int32_t line_ = 1;            // line feeds stand only between tokens, so this is the token's line
  std::size_t lineStart_ = 0;
  std::size_t continuations_ = 0;  // bytes of the current line, before pos_, that do not start a code point
};

void TapeReader::stop(const ReadError& error) {
  // Each open container is closed at the current token count, so a walk over a tape cut short
  // stays within the tokens that were read.
  for (const std::uint32_t container : open_) tape_.tokens[container].length = std::uint32_t(tape_.tokens.size());
  throw error;
}

void TapeReader::countValue() {
  // Depth is the number of containers enclosing the value. With a depth limit of 1, "[[1]]" fails
  // at the 1, which is counted while two containers are open.
  if (++tape_.values > limits_.values) stop(ReadError(ReadFailure::limit, "too many values"));
  if (std::int64_t(open_.size()) > limits_.depth) stop(ReadError(ReadFailure::limit, "too many levels"));
}

void TapeReader::skipBlanks() {
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    // A carriage return is plain white space; only a line feed starts a new line and resets the
    // column count.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++pos_;
    } else if (c == '\n') {
      ++line_;
      lineStart_ = ++pos_;
      continuations_ = 0;
    } else {
      return;
    }
  }
}

// A value counts before the comma that leads to it is checked, and an
// object's value after its name: the order the limits have always been met in.
void TapeReader::read() {
  countValue();
  nextByte();
  readValue();
  while (!open_.empty()) {
    const std::uint32_t container = open_.back();
    const bool array = tape_.tokens[container].kind == JsonKind::array;
    // No token after the container's own means no item has been read yet, so no comma is expected
    // before this one.
    const bool first = tape_.tokens.size() == container + 1;
    const char c = nextByte();
    if (c == ']' || c == '}') {
      if (c != (array ? ']' : '}')) fail("mismatched closing delimiter");
      ++pos_;
      tape_.tokens[container].length = std::uint32_t(tape_.tokens.size());
      open_.pop_back();
      continue;
    }
    if (array) countValue();
    // In "[1,]" the comma is passed and then readValue meets "]" and refuses it, so a trailing
    // comma never reads; in "[,1]" the first item starts with a comma and fails the same way.
    if (!first) {
      if (c != ',') fail("expected comma or closing delimiter");
      ++pos_;
      nextByte();
    }
    if (array) {
      readValue();
    } else {
      readMember();
    }
  }
  skipSpace();
  // rest is where anything after the value and its trailing white space begins; it equals the
  // text's size when nothing follows.
  tape_.rest = pos_;
}

void TapeReader::readMember() {
  if (text_[pos_] != '"') fail("expected string for object key");
  readString();
  countValue();
  if (nextByte() != ':') fail("expected colon after object key");
  ++pos_;
  nextByte();
  readValue();
}

// pos_ is at a byte that nextByte has checked exists and is not white space, which readMember also
// relies on.
void TapeReader::readValue() {
  const char c = text_[pos_];
  switch (c) {
    case '[':
    case '{':
      // The container's length stays 0 until its closing delimiter sets it.
      open_.push_back(std::uint32_t(tape_.tokens.size()));
      push(c == '[' ? JsonKind::array : JsonKind::object, pos_, 0, columnAt(pos_));
      ++pos_;
      return;
    case '"': readString(); return;
    case 't': readWord("true", JsonKind::boolean); return;
    case 'f': readWord("false", JsonKind::boolean); return;
    case 'n': readWord("null", JsonKind::null); return;
    default:
      if (c != '-' && !isDigit(c)) fail("invalid character looking for beginning of value");
      readNumber();
  }
}

void TapeReader::readWord(std::string_view word, JsonKind kind) {
  // Near the end of the text substr returns a shorter view, so a cut-off "tru" fails here instead
  // of reading past the end.
  if (text_.substr(pos_, word.size()) != word) fail("invalid literal");
  push(kind, pos_, word.size(), columnAt(pos_));
  pos_ += word.size();
}

void TapeReader::readNumber() {
  const std::size_t start = pos_;
  auto digits = [&] {
    const std::size_t from = pos_;
    while (pos_ < text_.size() && isDigit(text_[pos_])) ++pos_;
    if (pos_ == from) fail("expected digit in number");
  };
  if (text_[pos_] == '-') ++pos_;
  // A leading 0 stands alone: in "01" the number is 0, and the 1 is left for whatever reads next
  // to refuse.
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
  push(JsonKind::number, start, pos_ - start, columnAt(start));
}

void TapeReader::readString() {
  const std::int32_t column = columnAt(pos_);  // at the quote, before the string's own bytes count
  const std::size_t start = ++pos_;
  while (true) {
    pos_ = plainRunEnd(bytes_, pos_, text_.size());
    if (pos_ >= text_.size()) fail("unexpected end of JSON input in string");
    const unsigned char c = bytes_[pos_];
    if (c >= 0x80) {
      // Non-ASCII bytes pass through unchanged; counting each continuation byte keeps later
      // columns in code points.
      continuations_ += isContinuation(c);
      ++pos_;
    } else if (c == '"') {
      push(JsonKind::string, start, pos_ - start, column);
      ++pos_;
      return;
    } else if (c == '\\') {
      readEscapedString(start, column);
      return;
    } else {
      // plainRunEnd stops only at a quote, a backslash, a control character or a byte from 0x80,
      // so only a control character can remain here.
      fail("invalid control character in string");
    }
  }
}

char32_t TapeReader::readHex4() {
  if (pos_ + 4 > text_.size()) fail("unexpected end of string escape");
  char32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const int h = hexValue(text_[pos_ + i]);
    if (h < 0) fail("invalid character in \\u escape");
    v = v * 16 + char32_t(h);
  }
  pos_ += 4;
  return v;
}

// From the first backslash on, the text is decoded into the tape's own buffer.
void TapeReader::readEscapedString(std::size_t start, std::int32_t column) {
  std::string& out = tape_.decoded;
  // The decoded buffer is shared by every escaped string. Each string takes the slice appended
  // from this offset, starting with the plain bytes already passed.
  const std::size_t offset = out.size();
  out.append(text_.data() + start, pos_ - start);
  while (true) {
    const std::size_t run = pos_;
    pos_ = plainRunEnd(bytes_, pos_, text_.size());
    out.append(text_.data() + run, pos_ - run);
    if (pos_ >= text_.size()) fail("unexpected end of JSON input in string");
    const unsigned char c = bytes_[pos_];
    if (c >= 0x80) {
      continuations_ += isContinuation(c);
      out.push_back(char(c));
      ++pos_;
      continue;
    }
    if (c == '"') {
      push(JsonKind::string, offset, out.size() - offset, column, true);
      ++pos_;
      return;
    }
    if (c != '\\') fail("invalid control character in string");
    if (++pos_ >= text_.size()) fail("unexpected end of JSON input in string");
    const char e = text_[pos_++];
    switch (e) {
      case '"':
      case '\\':
      case '/': out.push_back(e); break;
      case 'b': out.push_back('\b'); break;
      case 'f': out.push_back('\f'); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      case 'u': {
        char32_t cp = readHex4();
        if (cp >= 0xD800 && cp <= 0xDBFF && text_.substr(pos_, 2) == "\\u") {
          const std::size_t back = pos_;
          pos_ += 2;
          const char32_t low = readHex4();
          if (low >= 0xDC00 && low <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else {
            pos_ = back;  // not a pair: the second escape stands on its own
          }
        }
        if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;  // a lone surrogate
        appendUtf8(out, cp);
        break;
      }
      // Stepping back puts the failure offset on the escape letter itself.
      default: --pos_; fail("invalid escape in string");
    }
  }
}

}  // namespace

void readJsonTape(std::string_view text, const JsonTapeLimits& limits, JsonTape& tape) {
  // The tape is filled in place, so after a throw the caller keeps the tokens read so far, with
  // their containers closed by stop.
  TapeReader(text, limits, tape).read();
}

}  // namespace varnel::config

// A strict RFC 8259 pull tokenizer. It hands out values and the four
// delimiters one at a time, checks commas and colons itself, keeps number
// literals exactly as written (any magnitude), and never recurses: nesting is
// an explicit stack, so depth is bounded only by memory.
//
//   JsonTokenizer t(text);
//   JsonToken tok = t.next();            // '{'
//   while (t.more()) { t.next(); ... }   // members
//
// Errors throw a syntax ReadError carrying the byte offset at which reading
// stopped. `text` must outlive the tokenizer and the views it returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::config {

struct JsonToken {
  enum class Kind { beginArray, endArray, beginObject, endObject, string, number, boolean, null, end };
  Kind kind = Kind::end;
  // string: the decoded text (valid until the next call); number: the literal.
  std::string_view text;
  bool flag = false;  // boolean
};

class JsonTokenizer {
 public:
  explicit JsonTokenizer(std::string_view text) : text_(text) {}

  // The next token; Kind::end once the single top-level value has been read
  // and only white space remains.
  JsonToken next();

  // Whether another element or member follows before the closing delimiter of
  // the innermost open array or object.
  bool more();

  // Where the last value or key token starts: its line from 1, and its
  // column in code points from 1 (a string's opening quote).
  std::int32_t line() const { return line_; }
  std::int32_t column() {
    // Every byte but a continuation byte (10xxxxxx) starts a code point.
    std::int32_t columns = columns_ + std::int32_t(start_ - counted_);
    for (std::size_t at = counted_; at < start_; ++at)
      columns -= (static_cast<unsigned char>(text_[at]) & 0xC0) == 0x80;
    counted_ = start_;
    columns_ = columns;
    return columns + 1;
  }

 private:
  enum class Expect { topValue, done, arrayFirst, objectFirst, value, key, colon, commaOrClose };

  // Most tokens follow the one before them directly.
  void skipSpace() {
    if (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) > ' ') return;
    skipBlanks();
  }
  void skipBlanks();
  [[noreturn]] void fail(const char* what) const;
  JsonToken readValue();
  JsonToken readString();
  JsonToken readNumber();
  JsonToken readWord(std::string_view word, JsonToken token);
  JsonToken open(char bracket);
  JsonToken close();
  void afterValue();

  std::string_view text_;
  std::size_t pos_ = 0;
  Expect expect_ = Expect::topValue;
  std::vector<char> open_;  // '[' or '{' per open container
  std::string scratch_;     // decoded text of a string with escapes
  std::size_t start_ = 0;      // of the last value or key token
  std::int32_t line_ = 1;  // line feeds stand only between tokens, so this is the token's line
  // Code points of the current line up to `counted_`: each byte is counted
  // once, even on a line of megabytes.
  std::size_t counted_ = 0;
  std::int32_t columns_ = 0;
};

}  // namespace varnel::config

// A strict RFC 8259 reading of one JSON value into a flat tape: one token per
// value and per member name, in the order of the text. A container's token
// says where its children end, so a reader walks the tape without a tree of
// its own; texts stay views into the input, and only strings with escapes
// get a decoded copy. Number literals are kept exactly as written (any
// magnitude). Nesting is an explicit stack, never recursion.
//
//   JsonTape tape;
//   readJsonTape(text, {limits::nodes, limits::depth}, tape);
//   for (std::uint32_t i = 1; i < tape.end(0); i = tape.end(i)) ...  // the top value's children
//
// A syntax error throws ReadError with the byte offset at which reading
// stopped; more values or deeper nesting than the limits allow throw a limit
// failure, checked before the value that passes them is read. Either way the
// tape then holds the tokens read so far, every open container ending at the
// last of them. `text` must outlive the tape.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::config {

enum class JsonKind : std::uint8_t { array, object, string, number, boolean, null };

struct JsonToken {
  // A string's text (in JsonTape::decoded when it had escapes); the literal
  // of a number, boolean or null; a container's opening bracket.
  std::uint32_t offset;
  // A scalar's bytes of text; for a container, the index of the token past
  // its last child.
  std::uint32_t length;
  std::int32_t line;    // of its first character, from 1
  std::int32_t column;  // of its first character (a string's quote), in code points from 1
  JsonKind kind;
  bool decoded;  // a string whose text is in JsonTape::decoded

  bool container() const { return kind == JsonKind::array || kind == JsonKind::object; }
};

// The tokens of a tape, in blocks of a fixed size rather than one array: no
// allocation grows with the file, so each comes from the heap, where one
// array of megabytes would get a mapping of its own, faulted in one small
// page at a time.
class JsonTokens {
 public:
  std::uint32_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  JsonToken& operator[](std::uint32_t i) { return blocks_[i >> blockBits][i & blockMask]; }
  const JsonToken& operator[](std::uint32_t i) const { return blocks_[i >> blockBits][i & blockMask]; }
  void push_back(const JsonToken& token) {
    if ((size_ & blockMask) == 0) blocks_.push_back(std::make_unique_for_overwrite<JsonToken[]>(blockMask + 1));
    (*this)[size_++] = token;
  }

 private:
  static constexpr std::uint32_t blockBits = 15;  // 32768 tokens, 640 KiB
  static constexpr std::uint32_t blockMask = (1u << blockBits) - 1;
  std::vector<std::unique_ptr<JsonToken[]>> blocks_;
  std::uint32_t size_ = 0;
};

// An object's children are its members' name and value tokens in turn; an
// array's children are its elements.
struct JsonTape {
  std::string_view source;
  JsonTokens tokens;
  std::string decoded;     // the texts of strings with escapes
  std::int64_t values = 0;  // values read, member names not counted
  std::size_t rest = 0;     // where the text goes on after the value and the white space after it

  // Index of the token past token `i` and its children.
  std::uint32_t end(std::uint32_t i) const { return tokens[i].container() ? tokens[i].length : i + 1; }
  // The text of scalar token `i`: a string's decoded text, any other literal.
  std::string_view text(std::uint32_t i) const {
    const JsonToken& t = tokens[i];
    return {(t.decoded ? decoded.data() : source.data()) + t.offset, t.length};
  }
};

struct JsonTapeLimits {
  std::int64_t values;  // at most this many values
  std::int64_t depth;   // containers around a value, at most
};

// Reads the value at the start of `text` (after white space) into `tape`, which
// must be empty, and the white space after it. Whatever follows is left
// unread: see JsonTape::rest.
void readJsonTape(std::string_view text, const JsonTapeLimits& limits, JsonTape& tape);

}  // namespace varnel::config

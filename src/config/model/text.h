// Text helpers shared by the readers, views and outputs: UTF-8 checks,
// Unicode case mapping (through ICU), white-space trimming and JSON string
// escaping. All functions are pure and safe to call from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace varnel::config {

// Decodes the code point at `pos`. Returns its length in bytes, or 0 when the
// byte there does not start a valid UTF-8 sequence (overlong forms, surrogates
// and values above U+10FFFF are invalid).
std::size_t decodeUtf8(std::string_view text, std::size_t pos, char32_t& codePoint);
void appendUtf8(std::string& out, char32_t codePoint);
bool isValidUtf8(std::string_view text);
// The position of the first byte at or after `from` that is not ASCII, else
// the size of the text.
std::size_t skipAscii(std::string_view text, std::size_t from);

// Code-point-by-code-point mappings; a byte that is not valid UTF-8 is kept.
std::string toLowerSimple(std::string_view text);  // simple lower-case mapping
std::string foldCase(std::string_view text);       // simple case folding
std::string toUpperFull(std::string_view text);    // full upper-case mapping

// Unicode White_Space: tab, LF, VT, FF, CR, space, U+0085, U+00A0, U+1680,
// U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
bool isUnicodeSpace(char32_t codePoint);
constexpr bool isAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// trimSpace's work once an end of the text lies outside ASCII.
std::string_view trimDecodedSpace(std::string_view text);

// Without the Unicode White_Space at either end. ASCII ends, by far the
// most common, are trimmed here, inline, as readers call this once a line;
// only an end outside ASCII needs decoding.
inline std::string_view trimSpace(std::string_view text) {
  while (!text.empty() && isAsciiSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isAsciiSpace(text.back())) text.remove_suffix(1);
  const auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
  if (text.empty() || (ascii(text.front()) && ascii(text.back()))) return text;
  return trimDecodedSpace(text);
}
bool isBlank(std::string_view text);

// The first eight bytes of `text` as one number that orders as the bytes do,
// zeros past its end: a sort key that settles most comparisons in byte order
// without reading the texts. A text never sorts after a longer one that
// begins with it; equal heads leave the order to the texts.
std::uint64_t byteOrderHead(std::string_view text);

// Appends `text` as a JSON string literal, quotes included, escaped to be safe
// inside HTML: \b \t \n \f \r, other controls as \u00xx, < > & as \u003c
// \u003e \u0026, U+2028 and U+2029 as \u2028 \u2029, and each byte that is not
// valid UTF-8 as U+FFFD.
void appendJsonString(std::string& out, std::string_view text);

// The rule for text shown on a line of plain text or a terminal, so that no
// name, key or value can break the line or send the terminal a command:
// \n \r \t, other C0 controls and DEL as \xNN, C1 controls and the line and
// paragraph separators as \u00NN, \u2028 and \u2029, and each byte that is
// not valid UTF-8 as \xNN. Everything else, a backslash included, is kept.
std::string escapeControls(std::string_view text);
void appendEscapedControls(std::string& out, std::string_view text);

// The same escaping without the quotes, into `out`, which must have room for
// maxJsonEscape bytes per byte of `text`; returns the end of what it wrote.
inline constexpr std::size_t maxJsonEscape = 6;
char* escapeJson(char* out, std::string_view text);

// Where to cut `text` for escaping it in slices of at most `most` bytes (at
// least 4): never inside a UTF-8 sequence, so the slices escape exactly as
// the whole does.
std::size_t jsonSliceEnd(std::string_view text, std::size_t most);

}  // namespace varnel::config

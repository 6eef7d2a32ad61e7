/*
 * Builds every helper here on one strict UTF-8 decoder, decodeAt, which returns 0 for overlong
 * forms, surrogates, values above U+10FFFF and truncated sequences; each caller then either stops
 * or takes that byte on its own. The case mappings decode each code point, map it through an ASCII
 * shortcut or ICU, and encode it again. Trimming decodes only the ends that lie outside ASCII.
 * Both escapers copy runs of bytes that need no change in one go and write escapes only for the
 * bytes that end a run. appendJsonString passes slices cut by jsonSliceEnd through escapeJson into
 * a fixed buffer on the stack.
 */
#include "model/text.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace varnel::config {

namespace {

// Inlined where every byte counts; decodeUtf8 is the same for other callers.
[[gnu::always_inline]] inline std::size_t decodeAt(std::string_view text, std::size_t pos, char32_t& codePoint) {
  // s[0] is read without a check, so `pos` must lie inside the text; each later byte is read only
  // after cont has confirmed that it lies inside the text and has the form 10xxxxxx.
  const auto* s = reinterpret_cast<const unsigned char*>(text.data()) + pos;
  const std::size_t left = text.size() - pos;
  const unsigned char b0 = s[0];
  if (b0 < 0x80) {
    codePoint = b0;
    return 1;
  }
  auto cont = [&](std::size_t i) { return i < left && (s[i] & 0xC0) == 0x80; };
  // Lead bytes 0xC0 and 0xC1 could only encode values below 0x80, so they reach the final return
  // 0. For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (!cont(1)) return 0;
    codePoint = (char32_t(b0 & 0x1F) << 6) | (s[1] & 0x3F);
    return 2;
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (!cont(1) || !cont(2)) return 0;
    if (b0 == 0xE0 && s[1] < 0xA0) return 0;   // overlong
    if (b0 == 0xED && s[1] >= 0xA0) return 0;  // surrogate
    codePoint = (char32_t(b0 & 0x0F) << 12) | (char32_t(s[1] & 0x3F) << 6) | (s[2] & 0x3F);
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    if (b0 == 0xF0 && s[1] < 0x90) return 0;   // overlong
    if (b0 == 0xF4 && s[1] >= 0x90) return 0;  // above U+10FFFF
    codePoint =
        (char32_t(b0 & 0x07) << 18) | (char32_t(s[1] & 0x3F) << 12) | (char32_t(s[2] & 0x3F) << 6) | (s[3] & 0x3F);
    return 4;
  }
  return 0;
}

}  // namespace

std::size_t decodeUtf8(std::string_view text, std::size_t pos, char32_t& codePoint) {
  return decodeAt(text, pos, codePoint);
}

// The branch depends on how many bits the code point needs. For example, U+20AC is below 0x10000,
// so it becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(char(c));
  } else if (c < 0x800) {
    out.push_back(char(0xC0 | (c >> 6)));
    out.push_back(char(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(char(0xE0 | (c >> 12)));
    out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(char(0x80 | (c & 0x3F)));
  } else {
    out.push_back(char(0xF0 | (c >> 18)));
    out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(char(0x80 | (c & 0x3F)));
  }
}

std::size_t skipAscii(std::string_view text, std::size_t from) {
  // Most configuration text is ASCII: skip it eight bytes at a time.
  std::size_t i = from;
  std::uint64_t block;
  // The mask keeps the top bit of each of the eight bytes, so the block is all ASCII exactly when
  // the result is zero. memcpy keeps the unaligned load well defined. The byte loop below then
  // handles the last few bytes and finds the exact non-ASCII byte.
  while (i + 8 <= text.size() && (std::memcpy(&block, text.data() + i, 8), (block & 0x8080808080808080ULL) == 0)) {
    i += 8;
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}

bool isValidUtf8(std::string_view text) {
  char32_t c;
  // Each pass jumps over an ASCII run and then decodes the one sequence that stopped it. A single
  // invalid sequence makes the whole text invalid. An empty or all-ASCII text is valid.
  for (std::size_t i = skipAscii(text, 0); i < text.size(); i = skipAscii(text, i)) {
    const std::size_t n = decodeUtf8(text, i, c);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

namespace {

// For ASCII input the result of map is pushed as a single char, so a map must keep ASCII inside
// ASCII; both maps below do.
template <typename Map>
std::string mapCodePoints(std::string_view text, Map map) {
  std::string out;
  out.reserve(text.size());
  char32_t c;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out.push_back(char(map(char32_t(b))));
      ++i;
      continue;
    }
    const std::size_t n = decodeUtf8(text, i, c);
    // A byte that does not start a valid sequence is copied unchanged, and decoding resumes at the
    // next byte.
    if (n == 0) {
      out.push_back(text[i]);
      ++i;
      continue;
    }
    appendUtf8(out, map(c));
    i += n;
  }
  return out;
}

}  // namespace

std::string toLowerSimple(std::string_view text) {
  return mapCodePoints(text, [](char32_t c) -> char32_t {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return char32_t(u_tolower(UChar32(c)));
  });
}

std::string foldCase(std::string_view text) {
  return mapCodePoints(text, [](char32_t c) -> char32_t {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return char32_t(u_foldCase(UChar32(c), U_FOLD_CASE_DEFAULT));
  });
}

// This uses ICU's full mapping in the root locale, so unlike the two maps above its result may be
// longer than the input; for example, ß becomes SS.
std::string toUpperFull(std::string_view text) {
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())))
      .toUpper(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

bool isUnicodeSpace(char32_t c) {
  switch (c) {
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case ' ':
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000: return true;
    default: return c >= 0x2000 && c <= 0x200A;
  }
}

// Packs the bytes big-endian with the first byte highest. For example, "ab" gives
// 0x6162000000000000, so comparing two heads as integers compares the first eight bytes of the
// texts.
std::uint64_t byteOrderHead(std::string_view text) {
  unsigned char bytes[8] = {};
  std::memcpy(bytes, text.data(), std::min<std::size_t>(text.size(), sizeof bytes));
  std::uint64_t head = 0;
  for (const unsigned char b : bytes) head = head << 8 | b;
  return head;
}

std::string_view trimDecodedSpace(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  char32_t c;
  while (begin < end) {
    const std::size_t n = decodeUtf8(text, begin, c);
    if (n == 0 || !isUnicodeSpace(c)) break;
    begin += n;
  }
  while (end > begin) {
    // Step back to the start of the last code point.
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && end - start < 4) --start;
    const std::size_t n = decodeUtf8(text, start, c);
    // The decoded sequence must end exactly at `end`; a stray continuation byte or a malformed
    // tail stops the trimming. For example, a text ending in E3 80 80 steps back to E3, decodes
    // U+3000 in 3 bytes and drops it.
    if (n != end - start || !isUnicodeSpace(c)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

bool isBlank(std::string_view text) { return trimSpace(text).empty(); }

namespace {

// The bytes that end a run copied as it stands: controls, the quote, the
// backslash, < > &, and every byte from 0x80, which is checked as UTF-8.
constexpr std::array<bool, 256> stopsRun = [] {
  std::array<bool, 256> table{};
  // These are the same bytes that the SSE2 path's signed compare with 0x20 finds, together with
  // the five compared bytes, so both paths stop at the same places.
  for (int b = 0; b < 256; ++b) table[b] = b < 0x20 || b >= 0x80;
  for (unsigned char b : {'"', '\\', '<', '>', '&'}) table[b] = true;
  return table;
}();

// The first position from `i` whose byte ends a run; `n` when none does.
// Sixteen bytes at a time where the processor has SSE2: a signed compare
// with 0x20 finds the controls and the bytes from 0x80 at once.
std::size_t runEnd(const char* s, std::size_t i, std::size_t n) {
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(0x20);
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i less = _mm_set1_epi8('<');
  const __m128i greater = _mm_set1_epi8('>');
  const __m128i ampersand = _mm_set1_epi8('&');
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i marks = _mm_or_si128(
        _mm_or_si128(_mm_cmplt_epi8(v, space), _mm_cmpeq_epi8(v, quote)),
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, backslash), _mm_cmpeq_epi8(v, less)),
                     _mm_or_si128(_mm_cmpeq_epi8(v, greater), _mm_cmpeq_epi8(v, ampersand))));
    const int mask = _mm_movemask_epi8(marks);
    // Bit k of the mask is set when byte k of the block is marked, so the count of trailing zeros
    // is the offset of the first stopping byte.
    if (mask != 0) return i + std::size_t(__builtin_ctz(unsigned(mask)));
  }
#endif
  while (i < n && !stopsRun[static_cast<unsigned char>(s[i])]) ++i;
  return i;
}

std::string_view escapeOf(unsigned char b) {
  switch (b) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\f': return "\\f";
    case '\r': return "\\r";
    case '<': return "\\u003c";
    case '>': return "\\u003e";
    case '&': return "\\u0026";
    default: return {};
  }
}

}  // namespace

// Runs of bytes that need nothing are found a block at a time and copied in
// one go each; only the bytes between them are looked at one by one.
char* escapeJson(char* out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  const char* s = text.data();
  const std::size_t n = text.size();
  std::size_t run = 0;  // start of the pending run of bytes copied as they are
  std::size_t i = 0;
  const auto copyRun = [&] {
    std::memcpy(out, s + run, i - run);
    out += i - run;
  };
  const auto put = [&](std::string_view bytes) {
    std::memcpy(out, bytes.data(), bytes.size());
    out += bytes.size();
  };
  char32_t c;
  while ((i = runEnd(s, i, n)) < n) {
    const auto b = static_cast<unsigned char>(s[i]);
    // A valid sequence stays in the pending run unless it is U+2028 or U+2029; only an invalid
    // byte or one of those two separators ends the run.
    if (b >= 0x80) {
      const std::size_t length = decodeAt(text, i, c);
      if (length != 0 && c != 0x2028 && c != 0x2029) {
        i += length;
        continue;
      }
      copyRun();
      // An invalid byte becomes the three bytes of U+FFFD, and scanning resumes at the next byte.
      if (length == 0) {
        put("\xEF\xBF\xBD");
        ++i;
      } else {
        put(c == 0x2028 ? "\\u2028" : "\\u2029");
        i += length;
      }
      run = i;
      continue;
    }
    copyRun();
    const std::string_view escape = escapeOf(b);
    if (!escape.empty()) {
      put(escape);
    } else {
      const char control[] = {'\\', 'u', '0', '0', hex[b >> 4], hex[b & 0xF]};
      put({control, sizeof control});
    }
    run = ++i;
  }
  copyRun();
  return out;
}

std::size_t jsonSliceEnd(std::string_view text, std::size_t most) {
  if (text.size() <= most) return text.size();
  std::size_t cut = most;
  // Steps back over at most three continuation bytes so that the cut lands on the lead byte of the
  // sequence crossing it. For example, with most 1024 and a three-byte sequence starting at 1022,
  // the cut moves from 1024 to 1022.
  for (int back = 0; back < 3 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++back) --cut;
  return cut;
}

void appendJsonString(std::string& out, std::string_view text) {
  constexpr std::size_t slice = 1024;
  // A slice holds at most 1024 bytes, and escapeJson writes at most maxJsonEscape bytes per input
  // byte, so this 6144-byte buffer always holds one escaped slice.
  char escaped[slice * maxJsonEscape];
  out.push_back('"');
  while (!text.empty()) {
    const std::size_t end = jsonSliceEnd(text, slice);
    out.append(escaped, escapeJson(escaped, text.substr(0, end)));
    text.remove_prefix(end);
  }
  out.push_back('"');
}

namespace {

void appendHexEscape(std::string& out, const char* prefix, unsigned value) {
  static constexpr char hex[] = "0123456789abcdef";
  out.append(prefix);
  out.push_back(hex[(value >> 4) & 0xF]);
  out.push_back(hex[value & 0xF]);
}

}  // namespace

void appendEscapedControls(std::string& out, std::string_view text) {
  std::size_t run = 0;  // start of the pending run of bytes copied as they are
  auto flush = [&](std::size_t upTo) { out.append(text.data() + run, upTo - run); };
  char32_t c = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0x20 && b < 0x7F) {
      ++i;
      continue;
    }
    std::size_t n = 1;
    if (b >= 0x80) {
      n = decodeUtf8(text, i, c);
      if (n != 0 && c >= 0xA0 && c != 0x2028 && c != 0x2029) {
        i += n;
        continue;
      }
    }
    flush(i);
    if (b < 0x80) {
      switch (b) {
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        default: appendHexEscape(out, "\\x", b); break;
      }
    } else if (n == 0) {
      appendHexEscape(out, "\\x", b);  // a byte that is not UTF-8
    } else if (c < 0xA0) {
      appendHexEscape(out, "\\u00", unsigned(c));
    } else {
      out.append(c == 0x2028 ? "\\u2028" : "\\u2029");
    }
    // An invalid byte has n of 0, so the step is at least one byte and the loop always advances.
    // The next run starts after the escaped bytes.
    run = i += std::max<std::size_t>(n, 1);
  }
  flush(text.size());
}

std::string escapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendEscapedControls(out, text);
  return out;
}

}  // namespace varnel::config

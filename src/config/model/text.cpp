#include "model/text.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace varnel::config {

std::size_t decodeUtf8(std::string_view text, std::size_t pos, char32_t& codePoint) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data()) + pos;
  const std::size_t left = text.size() - pos;
  const unsigned char b0 = s[0];
  if (b0 < 0x80) {
    codePoint = b0;
    return 1;
  }
  auto cont = [&](std::size_t i) { return i < left && (s[i] & 0xC0) == 0x80; };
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
  while (i + 8 <= text.size() && (std::memcpy(&block, text.data() + i, 8), (block & 0x8080808080808080ULL) == 0)) {
    i += 8;
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}

bool isValidUtf8(std::string_view text) {
  char32_t c;
  for (std::size_t i = skipAscii(text, 0); i < text.size(); i = skipAscii(text, i)) {
    const std::size_t n = decodeUtf8(text, i, c);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

namespace {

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

std::string_view trimSpace(std::string_view text) {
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
    if (n != end - start || !isUnicodeSpace(c)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

bool isBlank(std::string_view text) { return trimSpace(text).empty(); }

void appendJsonString(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t run = 0;  // start of the pending run of bytes copied as they are
  auto flush = [&](std::size_t upTo) { out.append(text.data() + run, upTo - run); };
  char32_t c;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0x80) {
      const std::size_t n = decodeUtf8(text, i, c);
      if (n == 0) {
        flush(i);
        out.append("\xEF\xBF\xBD");
        run = ++i;
      } else if (c == 0x2028 || c == 0x2029) {
        flush(i);
        out.append(c == 0x2028 ? "\\u2028" : "\\u2029");
        run = i += n;
      } else {
        i += n;
      }
      continue;
    }
    const char* escape = nullptr;
    switch (b) {
      case '"': escape = "\\\""; break;
      case '\\': escape = "\\\\"; break;
      case '\b': escape = "\\b"; break;
      case '\t': escape = "\\t"; break;
      case '\n': escape = "\\n"; break;
      case '\f': escape = "\\f"; break;
      case '\r': escape = "\\r"; break;
      case '<': escape = "\\u003c"; break;
      case '>': escape = "\\u003e"; break;
      case '&': escape = "\\u0026"; break;
      default: break;
    }
    if (escape == nullptr && b >= 0x20) {
      ++i;
      continue;
    }
    flush(i);
    if (escape != nullptr) {
      out.append(escape);
    } else {
      out.append("\\u00");
      out.push_back(hex[b >> 4]);
      out.push_back(hex[b & 0xF]);
    }
    run = ++i;
  }
  flush(text.size());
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

/*
 * Splits a request target at its first '?' into a percent-decoded path and an ordered list of
 * decoded query pairs, and finds a query value by name. decode does the byte work for both:
 * parseTarget calls it once for the path with '+' kept, and once for each key and value with '+'
 * as a space.
 */
#include "shell/web/request_target.h"

namespace varnel::shell::web {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string decode(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The test i + 2 < size checks that both hex digits exist. For "%4" or "%zz" it or hexDigit
    // fails, so the '%' is copied and the characters after it are handled as plain text. A decoded
    // %2B stays '+' because of the continue.
    if (c == '%' && i + 2 < text.size()) {
      const int high = hexDigit(text[i + 1]);
      const int low = hexDigit(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += (plusIsSpace && c == '+') ? ' ' : c;
  }
  return out;
}

}  // namespace

std::string RequestTarget::param(std::string_view name) const {
  for (const auto& [key, value] : query) {
    if (key == name) return value;
  }
  return {};
}

RequestTarget parseTarget(std::string_view target) {
  RequestTarget parsed;
  const std::size_t mark = target.find('?');
  parsed.path = decode(target.substr(0, mark), false);
  if (mark == std::string_view::npos) return parsed;
  std::string_view rest = target.substr(mark + 1);
  while (!rest.empty()) {
    const std::size_t amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    // Empty pairs, as in "a=1&&b=2", are skipped. A pair without '=' gets an empty value, and
    // repeated keys are all kept in order, so param returns the first.
    if (pair.empty()) continue;
    const std::size_t eq = pair.find('=');
    const std::string_view key = pair.substr(0, eq);
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
    parsed.query.emplace_back(decode(key, true), decode(value, true));
  }
  return parsed;
}

}  // namespace varnel::shell::web

/*
 * Turns number texts into a normalized Decimal so that equal values compare equal with ==.
 * exactNumber first checks the entry type and exactComparable's size and exponent guard, then
 * readDecimal parses. readDecimal strips leading and trailing zeros and folds the fraction length
 * into the exponent, so 1.50 and 15e-1 both become digits 15 with exponent -1. readInteger caps
 * what it accumulates, so an over-long exponent cannot overflow before its caller's range check
 * refuses it.
 */
#include "views/exact_number.h"

namespace varnel::config {

namespace {

constexpr std::size_t guardBytes = 256;
constexpr std::int64_t guardExponent = 1000;
// Far beyond any exponent the guard lets through, and far from overflow once
// a fraction's length is taken off.
constexpr std::int64_t readableExponent = 1'000'000'000'000'000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads [+-]digits filling the whole text; values past `bound` in magnitude
// stop accumulating, so any length is safe.
std::optional<std::int64_t> readInteger(std::string_view text, std::int64_t bound) {
  std::size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  if (i == text.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (!isDigit(text[i])) return std::nullopt;
    // Once value passes bound it stops growing and stays below bound*10+10, at most 10009 for
    // bound 1000, so the caller's range check then rejects it.
    if (value <= bound) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

std::string_view digitsAt(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  while (pos < text.size() && isDigit(text[pos])) ++pos;
  return text.substr(start, pos - start);
}

}  // namespace

bool exactComparable(std::string_view text) {
  if (text.size() > guardBytes) return false;
  const std::size_t e = text.find_first_of("eE");
  // A text without an exponent passes whatever it holds; readDecimal decides later whether it is a
  // number.
  if (e == std::string_view::npos) return true;
  const std::optional<std::int64_t> exponent = readInteger(text.substr(e + 1), guardExponent);
  return exponent && *exponent >= -guardExponent && *exponent <= guardExponent;
}

std::optional<Decimal> readDecimal(std::string_view text) {
  std::size_t pos = 0;
  Decimal d;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) d.negative = text[pos++] == '-';
  const std::string_view whole = digitsAt(text, pos);
  std::string_view fraction;
  if (pos < text.size() && text[pos] == '.') fraction = digitsAt(text, ++pos);
  // Either side of the point may be empty, so 1. and .5 read, but a lone point or a lone sign does
  // not.
  if (whole.empty() && fraction.empty()) return std::nullopt;

  std::int64_t exponent = 0;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    const std::optional<std::int64_t> e = readInteger(text.substr(pos + 1), readableExponent);
    if (!e || *e > readableExponent || *e < -readableExponent) return std::nullopt;
    exponent = *e;
    // readInteger has consumed everything after the e, so the text ends here.
    pos = text.size();
  }
  if (pos != text.size()) return std::nullopt;

  d.digits.reserve(whole.size() + fraction.size());
  d.digits.append(whole).append(fraction);
  d.exponent = exponent - std::int64_t(fraction.size());
  const std::size_t lead = d.digits.find_first_not_of('0');
  // All-zero digits give a default Decimal without the sign, so -0 and 0.00 both equal 0.
  if (lead == std::string::npos) return Decimal{};
  const std::size_t last = d.digits.find_last_not_of('0');
  // Trailing zeros move into the exponent: 12.500e1 gives digits 12500 with exponent -2, and its
  // two trailing zeros make that 125 with exponent 0.
  d.exponent += std::int64_t(d.digits.size() - 1 - last);
  d.digits = d.digits.substr(lead, last - lead + 1);
  return d;
}

std::optional<Decimal> exactNumber(const Entry& entry) {
  if (entry.Type != ValueType::number || !exactComparable(entry.Value)) return std::nullopt;
  return readDecimal(entry.Value);
}

}  // namespace varnel::config

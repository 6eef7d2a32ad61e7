/*
 * Decides what a YAML scalar's text means and turns it into a typed value or a shown entry. Small
 * recognizers for null words, booleans, integers in four bases, floats with YAML's .inf and .nan,
 * and timestamps each take the whole text and answer empty when it does not fit. resolvePlainTag
 * and plainScalarEntry try them in one fixed order, so the first fit wins, while decodeScalar and
 * scalarEntry apply only the one a tag names. entryOf then renders a decoded value: integers and
 * floats as canonical text, timestamps in UTC. Text that is already canonical is viewed rather
 * than copied.
 */
#include "readers/yaml_scalars.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "model/value_text.h"

namespace varnel::config {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The empty text counts as null too, which is how an empty plain scalar reads.
bool isNullText(std::string_view t) { return t.empty() || t == "~" || t == "null" || t == "Null" || t == "NULL"; }

std::optional<bool> boolValue(std::string_view t) {
  if (t == "true" || t == "True" || t == "TRUE") return true;
  if (t == "false" || t == "False" || t == "FALSE") return false;
  return std::nullopt;
}

int digitValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // 99 is at least every base used, so intValue's single d >= base test rejects any non-digit,
  // such as 'g' or '.', in every base.
  return 99;
}

// The exact decimal text of a decimal integer too large for 64 bits: sign
// "-" kept, "+", underscores and leading zeros dropped. `digits` holds only
// digits and underscores.
JsonNumber exactDecimal(bool negative, std::string_view digits) {
  JsonNumber n;
  n.literal.reserve(digits.size() + 1);
  if (negative) n.literal.push_back('-');
  for (char c : digits) {
    // A zero is skipped while nothing but the sign has been written, so "-00_12" becomes "-12";
    // the caller reaches here only with a value beyond 64 bits, so a nonzero digit exists.
    if (c != '_' && !(c == '0' && n.literal.size() == std::size_t(negative))) n.literal.push_back(c);
  }
  return n;
}

// [-+]? then 0x.., 0o.., 0b.. or decimal digits; "_" ignored after the first
// digit. Signed when it fits, unsigned when only that fits; a decimal integer
// beyond both keeps its exact digits.
std::optional<GenericValue> intValue(std::string_view t) {
  std::size_t i = 0;
  bool negative = false;
  // Only '-' makes the value negative; a '+' is consumed and dropped.
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  if (i >= t.size() || !isDigit(t[i])) return std::nullopt;
  unsigned base = 10;
  // A prefix needs a leading 0 with the letter right after it: "0x1F" reads base 16 from the '1',
  // "017" stays decimal 17, and "0x" alone leaves no digit and fails below.
  if (t[i] == '0' && i + 1 < t.size()) {
    const char p = t[i + 1];
    base = p == 'x' ? 16 : p == 'o' ? 8 : p == 'b' ? 2 : 10;
    if (base != 10) i += 2;
  }
  const std::size_t firstDigit = i;
  std::uint64_t magnitude = 0;
  bool anyDigit = false;
  bool beyond64 = false;
  constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  for (; i < t.size(); ++i) {
    if (t[i] == '_') continue;
    const auto d = unsigned(digitValue(t[i]));
    if (d >= base) return std::nullopt;
    anyDigit = true;
    // Multiplying only when magnitude <= (max - d) / base keeps the value within 64 bits: in base
    // 10 with d = 6 that bound is 1844674407370955160, so 1844674407370955161 overflows. After
    // that the remaining characters are still checked as digits.
    if (beyond64 || magnitude > (max - d) / base) {
      beyond64 = true;
      continue;
    }
    magnitude = magnitude * base + d;
  }
  if (!anyDigit) return std::nullopt;
  if (beyond64) {
    // Only decimal text keeps its exact digits; a hex, octal or binary value past 64 bits is not
    // an integer at all.
    if (base != 10) return std::nullopt;
    return exactDecimal(negative, t.substr(firstDigit));
  }
  constexpr auto int64Max = std::uint64_t(std::numeric_limits<std::int64_t>::max());
  if (negative) {
    // A magnitude of 2^63 maps to int64 min, which has no positive counterpart; a negative value
    // of larger magnitude keeps its exact decimal digits instead of becoming unsigned.
    if (magnitude > int64Max + 1) return exactDecimal(true, t.substr(firstDigit));
    return magnitude == int64Max + 1 ? std::numeric_limits<std::int64_t>::min() : -std::int64_t(magnitude);
  }
  if (magnitude <= int64Max) return std::int64_t(magnitude);
  // Between 2^63 and 2^64 - 1, only uint64 holds the value.
  return magnitude;
}

// [-+]? ( "." digits+ | digits+ ( "." digits* )? ) ( [eE] [-+]? digits+ )?
bool isFloatSyntax(std::string_view t) {
  std::size_t i = 0;
  // Advances i over a run of digits and returns the run's length.
  auto digits = [&] {
    const std::size_t from = i;
    while (i < t.size() && isDigit(t[i])) ++i;
    return i - from;
  };
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  const std::size_t whole = digits();
  if (i < t.size() && t[i] == '.') {
    ++i;
    // A point needs a digit on at least one side: "1." and ".5" pass, "." fails.
    if (digits() == 0 && whole == 0) return false;
  } else if (whole == 0) {
    return false;
  }
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  // Anything left over, such as a second point or an underscore, rejects the text. Plain integers
  // like "12" also pass here, so callers try intValue first.
  return i == t.size();
}

// Whether a literal that does not fit a double is too large (rather than too
// small): the decimal exponent of its first significant digit is positive.
bool overflows(std::string_view t) {
  long exponent = 0;
  const std::size_t e = t.find_first_of("eE");
  if (e != std::string_view::npos) {
    // `t` carries no sign and passed isFloatSyntax, so digits follow the 'e' and e + 1 is in
    // range.
    const bool negative = t[e + 1] == '-';
    for (std::size_t i = e + 1; i < t.size(); ++i) {
      // Growth stops once the exponent reaches 10^8, so the long cannot overflow; an exponent that
      // large already decides the answer.
      if (isDigit(t[i]) && exponent < 100000000) exponent = exponent * 10 + (t[i] - '0');
    }
    if (negative) exponent = -exponent;
  }
  const std::string_view mantissa = t.substr(0, e);
  long position = 0;  // of the current digit relative to the decimal point
  const std::size_t point = mantissa.find('.');
  long integerDigits = 0;
  for (std::size_t i = 0; i < mantissa.size() && i < point; ++i) integerDigits += isDigit(mantissa[i]);
  for (char c : mantissa) {
    if (!isDigit(c)) continue;
    // position counts the zeros before the first nonzero digit, across the point.
    if (c != '0') break;
    ++position;
  }
  // For example, "0.001e-400" has exponent -400, one integer digit and three leading zeros: -400 +
  // 1 - 3 - 1 = -403, too small. "12e400" gives 400 + 2 - 0 - 1 = 401, too large.
  return exponent + integerDigits - position - 1 > 0;
}

std::optional<double> floatValue(std::string_view t) {
  const bool negative = !t.empty() && t[0] == '-';
  // from_chars accepts no leading '+', so the sign is stripped here and applied to the result at
  // the end.
  const std::string_view unsigned_ = !t.empty() && (t[0] == '-' || t[0] == '+') ? t.substr(1) : t;
  if (unsigned_ == ".inf" || unsigned_ == ".Inf" || unsigned_ == ".INF") {
    return negative ? -HUGE_VAL : HUGE_VAL;
  }
  // Unlike infinity, NaN is matched on the whole text, so a signed ".nan" is not a float.
  if (t == ".nan" || t == ".NaN" || t == ".NAN") return std::numeric_limits<double>::quiet_NaN();
  if (!isFloatSyntax(t)) return std::nullopt;
  double value = 0;
  const auto [ptr, ec] = std::from_chars(unsigned_.data(), unsigned_.data() + unsigned_.size(), value);
  // On out_of_range, from_chars leaves value untouched, so it is set here to infinity or zero
  // according to the literal's magnitude.
  if (ec == std::errc::result_out_of_range) {
    value = overflows(unsigned_) ? HUGE_VAL : 0.0;
  } else if (ec != std::errc() || ptr != unsigned_.data() + unsigned_.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

// Reads up to `most` (at least `least`) decimal digits at `i`.
bool readNumber(std::string_view t, std::size_t& i, std::size_t least, std::size_t most, int& out) {
  std::size_t n = 0;
  out = 0;
  // Reading stops after `most` digits even if more follow, which leaves the extra digits for the
  // caller's next check to reject.
  while (n < most && i < t.size() && isDigit(t[i])) {
    out = out * 10 + (t[i++] - '0');
    ++n;
  }
  return n >= least;
}

bool expect(std::string_view t, std::size_t& i, char c) {
  if (i >= t.size() || t[i] != c) return false;
  ++i;
  return true;
}

bool isBlankChar(char c) { return c == ' ' || c == '\t'; }

int daysInMonth(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

// The YAML 1.1 timestamp forms: "YYYY-MM-DD", or
// "YYYY-M-D" ("T" | blanks) "H:MM:SS" [".fraction"] [blanks] ["Z" | ±H[:MM]].
std::optional<Instant> timestampValue(std::string_view t) {
  std::size_t i = 0;
  int year, month, day;
  if (!readNumber(t, i, 4, 4, year) || !expect(t, i, '-')) return std::nullopt;
  const std::size_t monthAt = i;
  if (!readNumber(t, i, 1, 2, month) || !expect(t, i, '-')) return std::nullopt;
  // i - monthAt counts the month digits plus the '-', so a result under 3 means a one-digit month.
  const bool shortMonth = i - monthAt < 3;
  const std::size_t dayAt = i;
  if (!readNumber(t, i, 1, 2, day)) return std::nullopt;
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return std::nullopt;
  const std::int64_t days = daysFromCivil(year, month, day);
  if (i == t.size()) {
    // The date-only form needs a two-digit month and day: "2024-01-05" reads, while "2024-1-5"
    // reads only when a time follows.
    if (shortMonth || i - dayAt < 2) return std::nullopt;
    return Instant{days * 86400, 0};
  }
  if (t[i] == 'T' || t[i] == 't') {
    ++i;
  } else {
    if (!isBlankChar(t[i])) return std::nullopt;
    while (i < t.size() && isBlankChar(t[i])) ++i;
  }
  int hour, minute, second;
  if (!readNumber(t, i, 1, 2, hour) || !expect(t, i, ':') || !readNumber(t, i, 2, 2, minute) || !expect(t, i, ':') ||
      !readNumber(t, i, 2, 2, second)) {
    return std::nullopt;
  }
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  std::uint32_t nanosecond = 0;
  if (i < t.size() && t[i] == '.') {
    std::uint32_t scale = 100000000;
    // Fraction digits are scaled down from 10^8. Past the ninth digit the scale reaches 0 and
    // further digits add nothing, so ".5" gives 500000000 ns.
    for (++i; i < t.size() && isDigit(t[i]); ++i, scale /= 10) nanosecond += std::uint32_t(t[i] - '0') * scale;
  }
  while (i < t.size() && isBlankChar(t[i])) ++i;
  std::int64_t offset = 0;
  if (i < t.size() && t[i] == 'Z') {
    ++i;
  } else if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    const bool negative = t[i++] == '-';
    int offsetHours, offsetMinutes = 0;
    if (!readNumber(t, i, 1, 2, offsetHours)) return std::nullopt;
    // Offset minutes need a colon: "+0530" reads hours 05, stops at '3', and the end check then
    // rejects the text.
    if (i < t.size() && t[i] == ':' && !(++i, readNumber(t, i, 2, 2, offsetMinutes))) return std::nullopt;
    if (offsetHours > 23 || offsetMinutes > 59) return std::nullopt;
    offset = (offsetHours * 60 + offsetMinutes) * 60 * (negative ? -1 : 1);
  }
  if (i != t.size()) return std::nullopt;
  // The offset is subtracted to reach UTC: "2001-12-14t21:59:43.10-05:00" has offset -18000, so
  // the instant is 02:59:43.1 on the 15th.
  return Instant{days * 86400 + hour * 3600 + minute * 60 + second - offset, nanosecond};
}

// Only these first characters can start a text that is not a string.
bool mayBeTyped(char c) {
  // Text starting with any other character is a string with no further test. The set covers the
  // null and boolean words, "<<", signs, digits and the point of ".inf", ".nan" and ".5".
  switch (c) {
    case '~':
    case 'n':
    case 'N':
    case 't':
    case 'T':
    case 'f':
    case 'F':
    case '<':
    case '+':
    case '-':
    case '.': return true;
    default: return isDigit(c);
  }
}

// A decimal integer written as it is shown: no sign but "-", no leading
// zero or underscore, and few enough digits to fit 64 bits.
bool isShownInteger(std::string_view t) {
  const std::string_view digits = t.starts_with('-') ? t.substr(1) : t;
  // At most eighteen digits stay below 10^18, within int64. The leading-zero test rejects "07" and
  // "-0" but keeps "0", so text accepted here is already canonical.
  if (digits.empty() || digits.size() > 18 || (digits[0] == '0' && t.size() > 1)) return false;
  return std::all_of(digits.begin(), digits.end(), isDigit);
}

// A made entry owns its text; `text` stays empty and shown() returns `made`.
ScalarEntry made(ValueType type, std::string text) { return ScalarEntry{type, {}, std::move(text), true}; }

ScalarEntry nullEntry() { return ScalarEntry{ValueType::null, "null", {}, false}; }

// Booleans show in lower case whatever their spelling, so "TRUE" shows as "true".
ScalarEntry boolEntry(bool value) { return ScalarEntry{ValueType::boolean, value ? "true" : "false", {}, false}; }

// The entry of a decoded value of one of the six tags.
std::optional<ScalarEntry> entryOf(GenericValue&& value) {
  GenericValue::Data& data = value.data;
  if (const bool* b = std::get_if<bool>(&data)) return boolEntry(*b);
  if (const auto* i = std::get_if<std::int64_t>(&data)) return made(ValueType::number, std::to_string(*i));
  if (const auto* u = std::get_if<std::uint64_t>(&data)) return made(ValueType::number, std::to_string(*u));
  if (auto* n = std::get_if<JsonNumber>(&data)) return made(ValueType::number, std::move(n->literal));
  if (const double* d = std::get_if<double>(&data)) return made(ValueType::number, formatFloat(*d));
  if (const auto* t = std::get_if<Instant>(&data)) return made(ValueType::datetime, formatInstant(*t));
  if (std::holds_alternative<Null>(data)) return nullEntry();
  // The std::string alternative is not handled here, because scalarEntry answers "!!str" before
  // decoding.
  return std::nullopt;
}

}  // namespace

std::string_view resolvePlainTag(std::string_view text) {
  // The tests run in an order that settles overlaps: null words before booleans, integers before
  // floats (so "12" is "!!int"), and floats before timestamps.
  if (text.empty()) return yamlTag::null;
  if (!mayBeTyped(text[0])) return yamlTag::str;
  if (isNullText(text)) return yamlTag::null;
  if (boolValue(text)) return yamlTag::boolean;
  if (text == "<<") return yamlTag::merge;
  if (intValue(text)) return yamlTag::integer;
  if (floatValue(text)) return yamlTag::floating;
  if (timestampValue(text)) return yamlTag::timestamp;
  return yamlTag::str;
}

std::optional<GenericValue> decodeScalar(std::string_view tag, std::string_view text) {
  if (tag == yamlTag::str) return std::string(text);
  if (tag == yamlTag::null) {
    if (isNullText(text)) return Null{};
    return std::nullopt;
  }
  if (tag == yamlTag::boolean) {
    if (auto b = boolValue(text)) return *b;
    return std::nullopt;
  }
  if (tag == yamlTag::integer) return intValue(text);
  if (tag == yamlTag::floating) {
    if (auto d = floatValue(text)) return *d;
    return std::nullopt;
  }
  if (tag == yamlTag::timestamp) {
    // A text that fails the timestamp falls through to the shared empty return, as does any tag
    // outside the six.
    if (auto instant = timestampValue(text)) return *instant;
  }
  return std::nullopt;
}

std::optional<ScalarEntry> scalarEntry(std::string_view tag, std::string_view text) {
  // A "!!str" entry views `text` without copying, so the caller's text must outlive the entry.
  if (tag == yamlTag::str) return ScalarEntry{ValueType::string, text, {}, false};
  std::optional<GenericValue> value = decodeScalar(tag, text);
  if (!value) return std::nullopt;
  return entryOf(std::move(*value));
}

std::optional<ScalarEntry> plainScalarEntry(std::string_view text) {
  // This is also a view of `text`, built once and returned for every string outcome below.
  const ScalarEntry string{ValueType::string, text, {}, false};
  if (text.empty()) return nullEntry();
  if (!mayBeTyped(text[0])) return string;
  if (isNullText(text)) return nullEntry();
  if (const std::optional<bool> b = boolValue(text)) return boolEntry(*b);
  // A lone "<<" has no entry here; how it acts as a merge key is not decided in this function.
  if (text == "<<") return std::nullopt;
  // Canonical decimal integers skip decoding and keep a view of the text; "+5", "1_000" and "0x1F"
  // go through intValue and show as "5", "1000" and "31".
  if (isShownInteger(text)) return ScalarEntry{ValueType::number, text, {}, false};
  if (std::optional<GenericValue> integer = intValue(text)) return entryOf(std::move(*integer));
  if (const std::optional<double> d = floatValue(text)) return made(ValueType::number, formatFloat(*d));
  if (const std::optional<Instant> t = timestampValue(text)) return made(ValueType::datetime, formatInstant(*t));
  return string;
}

}  // namespace varnel::config

/*
 * Turns scalar values into their displayed text: floats, UTC instants, local dates and times, and
 * the "N items" label. Dates pass through a day count since 1970-01-01, which daysFromCivil and
 * civilFromDays convert to and from year, month and day. formatInstant splits Unix seconds into
 * such a day count and a time of day.
 */
#include "model/value_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace varnel::config {

std::string formatFloat(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  char buf[64];
  // With no precision given, to_chars writes the shortest round-trip digits, and the exponent is
  // read back from this form to choose the notation. 123.5 gives "1.235e+02", exponent 2, so the
  // fixed "123.5" is returned; 1e6 gives exponent 6 and stays "1e+06".
  auto sci = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const std::string_view scientific(buf, std::size_t(sci.ptr - buf));
  int exponent = 0;
  std::string_view digits = scientific.substr(scientific.find('e') + 1);
  // from_chars does not accept a leading '+', so it is dropped; a '-' is parsed as the sign.
  if (digits.front() == '+') digits.remove_prefix(1);
  std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
  if (exponent < -4 || exponent > 5) return std::string(scientific);
  auto fixed = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  return std::string(buf, fixed.ptr);
}

std::string_view itemsText(std::size_t count, char (&buffer)[32]) {
  // A 64-bit count has at most 20 digits, so with the six bytes of " items" the text fits in 32.
  auto [end, ec] = std::to_chars(buffer, buffer + 20, count);
  constexpr std::string_view tail = " items";
  std::copy(tail.begin(), tail.end(), end);
  return {buffer, std::size_t(end - buffer) + tail.size()};
}

std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
  // Traced for 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 +
  // 135080 - 719468 gives 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

LocalDate civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = int(doy - (153 * mp + 2) / 5 + 1);
  const int m = int(mp < 10 ? mp + 3 : mp - 9);
  // January and February are counted in the previous year here, so one is added back to the year
  // for them.
  return LocalDate{int(yoe + era * 400 + (m <= 2)), m, d};
}

namespace {

// ".5" for 500000000 ns; empty for zero.
std::string trimmedFraction(std::uint32_t nanosecond) {
  if (nanosecond == 0) return {};
  char buf[16];
  std::snprintf(buf, sizeof buf, ".%09u", unsigned(nanosecond));
  std::string out(buf);
  while (out.back() == '0') out.pop_back();
  return out;
}

std::string twoDigits(int h, int m, int s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
  return buf;
}

}  // namespace

std::string formatLocalDate(const LocalDate& date) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", date.year, date.month, date.day);
  return buf;
}

std::string formatLocalTime(const LocalTime& time) {
  std::string out = twoDigits(time.hour, time.minute, time.second);
  if (time.fractionDigits > 0) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%09u", unsigned(time.nanosecond));
    out.push_back('.');
    // fractionDigits keeps the digits as written, zeros included: 500000000 ns with 3 digits shows
    // ".500", where the trimmed form would be ".5".
    out.append(buf, std::size_t(std::min(time.fractionDigits, 9)));
  } else {
    out += trimmedFraction(time.nanosecond);
  }
  return out;
}

std::string formatLocalDateTime(const LocalDateTime& dateTime) {
  return formatLocalDate(dateTime.date) + "T" + formatLocalTime(dateTime.time);
}

std::string formatInstant(const Instant& instant) {
  std::int64_t days = instant.unixSeconds / 86400;
  std::int64_t secs = instant.unixSeconds % 86400;
  // Division truncates toward zero, so -1 second gives days 0 and secs -1; this moves it to day -1
  // at 86399, printed 1969-12-31T23:59:59Z.
  if (secs < 0) {
    secs += 86400;
    --days;
  }
  const int h = int(secs / 3600), m = int(secs / 60 % 60), s = int(secs % 60);
  return formatLocalDate(civilFromDays(days)) + "T" + twoDigits(h, m, s) + trimmedFraction(instant.nanosecond) + "Z";
}

}  // namespace varnel::config

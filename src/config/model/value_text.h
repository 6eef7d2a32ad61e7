// Text forms of scalar values as entries show them: shortest round-trip
// floats, RFC 3339 instants in UTC, and TOML's local date and time kinds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/generic_value.h"

namespace varnel::config {

// Shortest digits that read back to the same double; plain notation for
// decimal exponents -4..5, else "1e+06" style; "+Inf", "-Inf", "NaN".
std::string formatFloat(double value);

// "1979-05-27T07:32:00Z", with the fraction of the second only when non-zero.
std::string formatInstant(const Instant& instant);
std::string formatLocalDate(const LocalDate& date);
std::string formatLocalTime(const LocalTime& time);
std::string formatLocalDateTime(const LocalDateTime& dateTime);

// "%d items", the text of an object or an array, written into `buffer`.
std::string_view itemsText(std::size_t count, char (&buffer)[32]);

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t daysFromCivil(std::int64_t year, int month, int day);
LocalDate civilFromDays(std::int64_t days);

}  // namespace varnel::config

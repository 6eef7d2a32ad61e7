// The generic value tree that the JSON, YAML and TOML readers produce and
// Normalize flattens into entries. Plain data; no reader-specific kinds leak
// past this point.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace varnel::config {

struct Null {
  bool operator==(const Null&) const = default;
};

// A JSON number kept exactly as written, whatever its magnitude.
struct JsonNumber {
  std::string literal;
  bool operator==(const JsonNumber&) const = default;
};

// A point in time; readers convert offsets away, so this is always UTC.
struct Instant {
  std::int64_t unixSeconds = 0;
  std::uint32_t nanosecond = 0;
  bool operator==(const Instant&) const = default;
};

struct LocalDate {
  int year = 0;
  int month = 1;
  int day = 1;
  bool operator==(const LocalDate&) const = default;
};

struct LocalTime {
  int hour = 0;
  int minute = 0;
  int second = 0;
  std::uint32_t nanosecond = 0;
  int fractionDigits = 0;  // digits written in the file; 0 when none were
  bool operator==(const LocalTime&) const = default;
};

struct LocalDateTime {
  LocalDate date;
  LocalTime time;
  bool operator==(const LocalDateTime&) const = default;
};

struct GenericValue;
using GenericList = std::vector<GenericValue>;
// Members with unique names, in the order the reader met them; Normalize puts
// them in byte order of name. A vector keeps a map to one allocation where a
// node-based map would take one per member.
using GenericMap = std::vector<std::pair<std::string, GenericValue>>;

struct GenericValue {
  using Data = std::variant<Null, std::string, bool, JsonNumber, std::int64_t, std::uint64_t, double, Instant,
                            LocalDateTime, LocalDate, LocalTime, GenericMap, GenericList>;
  Data data;
  // Where the entry this value makes is defined (see Entry): 0 when unknown.
  std::int32_t line = 0;
  std::int32_t column = 0;

  GenericValue() = default;
  template <typename T>
  GenericValue(T value) : data(std::move(value)) {}  // NOLINT: implicit by design, like the variant
};

}  // namespace varnel::config

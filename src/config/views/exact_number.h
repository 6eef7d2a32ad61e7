// Exact reading of number texts, so that two values written differently
// (1, 1.0, 1.000, 10e-1; -0 and 0) compare equal while 0.3 and
// 0.30000000000000004 do not. No binary floating point is involved: a number
// is kept as its significant digits and a decimal exponent, never expanded,
// so a huge exponent costs no more than a small one.
//
// All functions are pure and may run on any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/document.h"

namespace varnel::config {

// The guard before exact reading: at most 256 bytes, and an exponent (the
// text after the first e or E) that is a decimal integer, optionally signed,
// from -1000 to 1000. Texts that fail it are compared as text only.
bool exactComparable(std::string_view text);

// A rational number digits × 10^exponent, with neither leading nor trailing
// zeros in `digits`; zero is the empty digit string with exponent 0 and no
// sign, so -0 equals 0.
struct Decimal {
  bool negative = false;
  std::string digits;
  std::int64_t exponent = 0;
  bool operator==(const Decimal&) const = default;
};

// Reads an optional sign, digits with an optional fraction, and an optional
// exponent (e or E, optional sign, digits). Nothing else is a number: NaN,
// +Inf, 0x1F, blanks. Exponents beyond ±10^15 are refused rather than
// approximated.
std::optional<Decimal> readDecimal(std::string_view text);

// The exact value of a "number" entry that passes the guard and reads; none
// for every other entry.
std::optional<Decimal> exactNumber(const Entry& entry);

}  // namespace varnel::config

// YAML scalars: which tag a plain scalar resolves to, and the typed value a
// tagged scalar decodes to. The schema is YAML 1.2's core schema widened in
// three ways that configuration files rely on: underscores inside integers,
// 0b binary integers, and YAML 1.1 timestamps.
//
//   resolvePlainTag("0x1F") == "!!int";  decodeScalar("!!int", "0x1F") -> 31
//
// Both functions are pure and safe to call from any thread.
#pragma once

#include <optional>
#include <string_view>

#include "model/generic_value.h"

namespace varnel::config {

namespace yamlTag {
inline constexpr std::string_view str = "!!str";
inline constexpr std::string_view boolean = "!!bool";
inline constexpr std::string_view integer = "!!int";
inline constexpr std::string_view floating = "!!float";
inline constexpr std::string_view null = "!!null";
inline constexpr std::string_view timestamp = "!!timestamp";
inline constexpr std::string_view merge = "!!merge";
inline constexpr std::string_view map = "!!map";
inline constexpr std::string_view seq = "!!seq";
}  // namespace yamlTag

// The tag of an untagged plain scalar: "!!null", "!!bool", "!!merge" (a lone
// "<<"), "!!int", "!!float", "!!timestamp", or "!!str" for anything else. A
// text resolves to a typed tag only when it also decodes under that tag, so
// an integer too large for 64 bits falls back to "!!float" (or "!!str").
std::string_view resolvePlainTag(std::string_view text);

// The value of `text` under one of the six scalar tags above: text, boolean,
// int64 (uint64 above its range), double, Null or Instant (UTC; a date alone
// is midnight). Empty when the text does not fit the tag or the tag is not
// one of the six.
std::optional<GenericValue> decodeScalar(std::string_view tag, std::string_view text);

}  // namespace varnel::config

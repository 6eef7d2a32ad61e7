// YAML scalars: which tag a plain scalar resolves to, and the typed value a
// tagged scalar decodes to. The schema is YAML 1.2's core schema widened in
// three ways that configuration files rely on: underscores inside integers,
// 0b binary integers, and YAML 1.1 timestamps.
//
// Integers: a value that fits decodes to int64 (uint64 above its range). A
// decimal integer beyond 64 bits is never rounded to a float: it decodes to
// a JsonNumber holding its exact decimal digits (sign "-" kept; "+",
// underscores and leading zeros dropped), shown as type "number" like the
// JSON reader's literals, so two such integers compare by their digits. A
// hexadecimal, octal or binary integer beyond 64 bits is not an integer.
//
//   resolvePlainTag("0x1F") == "!!int";  decodeScalar("!!int", "0x1F") -> 31
//
// Both functions are pure and safe to call from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/generic_value.h"
#include "model/messages.h"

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
// text resolves to a typed tag only when it also decodes under that tag.
std::string_view resolvePlainTag(std::string_view text);

// The value of `text` under one of the six scalar tags above: text, boolean,
// an integer (see above), double, Null or Instant (UTC; a date alone
// is midnight). Empty when the text does not fit the tag or the tag is not
// one of the six.
std::optional<GenericValue> decodeScalar(std::string_view tag, std::string_view text);

// A scalar as its entry shows it: type and text. The text is `text` itself
// for strings and words, else made: integers and floats in their canonical
// form, timestamps in UTC.
struct ScalarEntry {
  ValueType type = ValueType::string;
  std::string_view text;  // when not made: a view of the scalar or a fixed word
  std::string made;
  bool isMade = false;
  std::string_view shown() const { return isMade ? std::string_view(made) : text; }
};

// The entry of `text` under one of the six scalar tags; empty under the same
// conditions as decodeScalar.
std::optional<ScalarEntry> scalarEntry(std::string_view tag, std::string_view text);

// The entry of an untagged plain scalar: scalarEntry under the tag that
// resolvePlainTag gives, with the text decoded once. Empty for a lone "<<",
// which resolves to "!!merge".
std::optional<ScalarEntry> plainScalarEntry(std::string_view text);

}  // namespace varnel::config

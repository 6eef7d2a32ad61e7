// The records of the precise secret rules, read by the matcher in
// secret_rules.cpp. Internal to the model layer.
#pragma once

#include <span>
#include <string_view>

#include "model/secret_rules.h"

namespace varnel::config {

enum class SecretForm : std::uint8_t {
  token,    // one of `prefixes`, then a body of `alphabet`, standing on its own in the value
  pattern,  // `pattern` occurs in the value; its first group is the credential
  keyed,    // the key path ends in a credential's name and the whole value looks like one
};

enum class Alphabet : std::uint8_t {
  any,
  base62,           // A-Z a-z 0-9
  base62Underscore, // and _
  base64Url,        // A-Z a-z 0-9 - _
  base64UrlDot,     // and .
  base64,           // A-Z a-z 0-9 + /
  lowerHex,         // 0-9 a-f
  upperAlnum,       // A-Z 0-9
  letters,          // A-Z a-z
  tokenDash,        // A-Z a-z 0-9 -
};

enum class Checksum : std::uint8_t {
  none,
  crc32Base62,  // the last six characters: the CRC32 of the rest of the body in base 62
};

// What the credential found (a token's body, a pattern's group, a keyed
// value) must also pass.
enum class Validation : std::uint8_t {
  none,
  jwtHeader,        // base64url of a JSON object that names its "alg"
  credentialValue,  // none of the value filters holds
};

struct SecretRuleRecord {
  std::string_view id;
  SecretForm form;
  std::string_view prefixes;  // token: alternatives separated by spaces, case as written
  std::string_view pattern;   // pattern: RE2, first group the credential
  std::uint16_t minLength = 0, maxLength = 0xFFFF;  // of the body or the keyed value
  Alphabet alphabet = Alphabet::any;
  Checksum checksum = Checksum::none;
  std::string_view keywords;  // words the key path must hold, all of them, space-separated
  Strength floor;
  Validation validation = Validation::none;
};

std::span<const SecretRuleRecord> secretRuleTable();

bool inAlphabet(Alphabet alphabet, char c);

}  // namespace varnel::config

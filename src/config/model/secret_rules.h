// The precise secret rules: which values look like working credentials.
//
// Each rule is one record of a table (secret_rule_table.cpp): an id, the
// form it recognises (a vendor's token prefix, a pattern, or a credential's
// key), its length and alphabet, the vendor's checksum where one is
// published, the key words it needs, and a strength floor. One matcher reads
// the table in order and the first record that holds names the finding, so
// adding a vendor is adding a record. The records that judge a value by its
// key leave alone what only names, points to or stands in for a credential
// (value_filters.h).
//
//   SecretRule rule = PreciseSecretRule("STRIPE_KEY", "sk_live_...");
//   Word(rule);  // "stripe-secret-key"
//
// Everything here is pure; the patterns are compiled on a thread's first use,
// for that thread alone, and only read afterwards, so any number of threads
// may call it without waiting on each other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace varnel::config {

// Why an entry counts as a possible secret. `none` and the three reasons
// that stand outside the table come first; the table's records follow in
// its order.
enum class SecretRule : std::uint8_t {
  none = 0,
  credentialName,   // broad: the key path names a credential
  credentialValue,  // broad: the value matches a credential pattern
  reference,        // a .env variable that draws on a possible secret
  firstPrecise,
};

// The rule's id ("github-token", "credential-key", ...); "" for none.
std::string_view Word(SecretRule rule);

// The first precise rule that holds for the entry, or none. A blank value is
// never a secret.
SecretRule PreciseSecretRule(std::string_view key, std::string_view value);

// How strong a credential's text must be: at least `minLength` bytes, as many
// character classes (lower case, upper case, digits, others) as
// `minClasses`, unless it is `anyClassLength` bytes or longer, and at least
// `minEntropy` tenths of a bit per byte of Shannon entropy.
struct Strength {
  std::uint16_t minLength = 0;
  std::uint8_t minClasses = 0;
  std::uint16_t anyClassLength = 0xFFFF;
  std::uint8_t minEntropy = 0;
};
bool strongEnough(std::string_view text, const Strength& floor);

// Shannon entropy of the bytes of `text`, in bits per byte.
double shannonEntropy(std::string_view text);

}  // namespace varnel::config

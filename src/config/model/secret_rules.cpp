#include "model/secret_rules.h"

#include <re2/re2.h>
#include <zlib.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/credential_key.h"
#include "model/secret_rule_table.h"
#include "model/text.h"
#include "model/value_filters.h"

namespace varnel::config {

namespace {

constexpr bool isAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// One compiled pattern per record of the pattern form, in table order, for
// each thread: RE2 locks a shared cache on every search, and files read on
// many threads at once would queue on that one lock.
const std::vector<std::unique_ptr<const RE2>>& compiledPatterns() {
  thread_local const std::vector<std::unique_ptr<const RE2>> compiled = [] {
    std::vector<std::unique_ptr<const RE2>> all;
    RE2::Options options;
    options.set_log_errors(false);
    for (const SecretRuleRecord& r : secretRuleTable()) {
      all.push_back(r.form == SecretForm::pattern ? std::make_unique<const RE2>(std::string(r.pattern), options)
                                                  : nullptr);
    }
    return all;
  }();
  return compiled;
}

constexpr std::string_view base62Digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// GitHub's and npm's: CRC32 of the body's first part, in six base-62 digits
// padded with zeros.
bool crc32Base62Holds(std::string_view body) {
  if (body.size() <= 6) return false;
  const std::string_view data = body.substr(0, body.size() - 6);
  std::uint32_t sum = std::uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
  std::string digits(6, '0');
  for (std::size_t i = 6; i-- > 0 && sum > 0; sum /= 62) digits[i] = base62Digits[sum % 62];
  return body.substr(body.size() - 6) == digits;
}

bool checksumHolds(Checksum checksum, std::string_view body) {
  switch (checksum) {
    case Checksum::none: return true;
    case Checksum::crc32Base62: return crc32Base62Holds(body);
  }
  return false;
}

// Base64url without padding; nothing when a byte is outside the alphabet.
std::optional<std::string> decodeBase64Url(std::string_view text) {
  std::string out;
  std::uint32_t bits = 0;
  int held = 0;
  for (const char c : text) {
    int v = -1;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    if (c >= '0' && c <= '9') v = c - '0' + 52;
    if (c == '-') v = 62;
    if (c == '_') v = 63;
    if (v < 0) return std::nullopt;
    bits = (bits << 6) | std::uint32_t(v);
    held += 6;
    if (held >= 8) {
      held -= 8;
      out.push_back(char((bits >> held) & 0xFF));
    }
  }
  return out;
}

bool jwtHeaderHolds(std::string_view firstPart) {
  const std::optional<std::string> header = decodeBase64Url(firstPart);
  if (!header) return false;
  const std::string_view json = trimSpace(*header);
  return json.starts_with('{') && json.ends_with('}') && json.find("\"alg\"") != std::string_view::npos;
}

bool validated(Validation validation, std::string_view found) {
  switch (validation) {
    case Validation::none: return true;
    case Validation::jwtHeader: return jwtHeaderHolds(found);
    case Validation::credentialValue: return nonCredentialFilter(found).empty();
  }
  return false;
}

bool accepted(const SecretRuleRecord& r, std::string_view found, std::string_view body) {
  return strongEnough(body, r.floor) && validated(r.validation, found);
}

bool tokenAt(const SecretRuleRecord& r, std::string_view value, std::size_t at, std::string_view prefix) {
  if (at > 0 && (isAlnum(value[at - 1]) || value[at - 1] == '_')) return false;
  const std::size_t from = at + prefix.size();
  std::size_t end = from;
  while (end < value.size() && end - from <= r.maxLength && inAlphabet(r.alphabet, value[end])) ++end;
  const std::size_t length = end - from;
  if (length < r.minLength || length > r.maxLength) return false;
  if (end < value.size() && isAlnum(value[end])) return false;
  const std::string_view body = value.substr(from, length);
  return checksumHolds(r.checksum, body) && accepted(r, value.substr(at, end - at), body);
}

bool tokenHolds(const SecretRuleRecord& r, std::string_view value) {
  std::string_view prefixes = r.prefixes;
  while (!prefixes.empty()) {
    const std::size_t space = prefixes.find(' ');
    const std::string_view prefix = prefixes.substr(0, space);
    for (std::size_t at = value.find(prefix); at != std::string_view::npos; at = value.find(prefix, at + 1)) {
      if (tokenAt(r, value, at, prefix)) return true;
    }
    prefixes = space == std::string_view::npos ? std::string_view() : prefixes.substr(space + 1);
  }
  return false;
}

bool patternHolds(const SecretRuleRecord& r, const RE2& pattern, std::string_view value) {
  re2::StringPiece found;
  if (!RE2::PartialMatch(value, pattern, &found)) return false;
  const std::string_view group(found.data(), found.size());
  return accepted(r, group, group);
}

bool keyedHolds(const SecretRuleRecord& r, std::string_view key, std::string_view value) {
  if (!credentialKey(key) || !keyHoldsWords(key, r.keywords)) return false;
  const std::string_view text = trimSpace(value);
  if (text.size() < r.minLength || text.size() > r.maxLength) return false;
  for (const char c : text) {
    if (!inAlphabet(r.alphabet, c)) return false;
  }
  return accepted(r, text, text);
}

bool holds(const SecretRuleRecord& r, const RE2* pattern, std::string_view key, std::string_view value) {
  switch (r.form) {
    case SecretForm::token: return tokenHolds(r, value);
    case SecretForm::pattern: return patternHolds(r, *pattern, value);
    case SecretForm::keyed: return keyedHolds(r, key, value);
  }
  return false;
}

}  // namespace

std::string_view Word(SecretRule rule) {
  switch (rule) {
    case SecretRule::none: return "";
    case SecretRule::credentialName: return "credential-name";
    case SecretRule::credentialValue: return "credential-value";
    case SecretRule::reference: return "secret-reference";
    case SecretRule::firstPrecise: break;
  }
  const std::size_t index = std::size_t(rule) - std::size_t(SecretRule::firstPrecise);
  const auto table = secretRuleTable();
  return index < table.size() ? table[index].id : "";
}

SecretRule PreciseSecretRule(std::string_view key, std::string_view value) {
  if (isBlank(value)) return SecretRule::none;
  const auto table = secretRuleTable();
  const std::vector<std::unique_ptr<const RE2>>& patterns = compiledPatterns();
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (holds(table[i], patterns[i].get(), key, value)) return SecretRule(std::size_t(SecretRule::firstPrecise) + i);
  }
  return SecretRule::none;
}

double shannonEntropy(std::string_view text) {
  if (text.empty()) return 0;
  std::array<std::size_t, 256> counts{};
  for (const char c : text) ++counts[static_cast<unsigned char>(c)];
  double bits = 0;
  for (const std::size_t n : counts) {
    if (n == 0) continue;
    const double p = double(n) / double(text.size());
    bits -= p * std::log2(p);
  }
  return bits;
}

bool strongEnough(std::string_view text, const Strength& floor) {
  if (text.size() < floor.minLength) return false;
  if (text.size() < floor.anyClassLength && floor.minClasses > 0) {
    bool lower = false, upper = false, digit = false, other = false;
    for (const char c : text) {
      lower = lower || (c >= 'a' && c <= 'z');
      upper = upper || (c >= 'A' && c <= 'Z');
      digit = digit || (c >= '0' && c <= '9');
      other = other || !isAlnum(c);
    }
    if (int(lower) + int(upper) + int(digit) + int(other) < floor.minClasses) return false;
  }
  return shannonEntropy(text) * 10 >= floor.minEntropy;
}

}  // namespace varnel::config

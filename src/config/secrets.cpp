#include "config/secrets.h"

#include <array>

#include <re2/re2.h>

#include "config/text.h"

namespace varnel::config {

namespace {

// "pass" counts only as a word of its own, so "passport" and "bypass" do not.
constexpr const char* secretKeyPattern =
    R"((?i)(password|passwd|(^|[^a-z])pass([^a-z]|$)|secret|token|api[_-]?key|private[_-]?key|access[_-]?key|auth|bearer|connection[_-]?string|database[_-]?url))";

// PEM private keys of any type; GitHub personal access tokens; OpenAI-style
// secret keys; AWS access-key IDs; a whole-value JSON Web Token; URL
// credentials (user:password@).
constexpr const char* secretValuePattern =
    R"((?i)(-----BEGIN [A-Z0-9 ]*PRIVATE KEY-----)"
    R"(|\b(?:ghp|gho|ghu|ghs|ghr|github_pat)_[A-Za-z0-9_]{20,}\b)"
    R"(|\bsk-[A-Za-z0-9_-]{20,}\b)"
    R"(|\bAKIA[0-9A-Z]{16}\b)"
    R"(|^[A-Za-z0-9_-]{10,}\.[A-Za-z0-9_-]{10,}\.[A-Za-z0-9_-]{10,}$)"
    R"(|[A-Za-z][A-Za-z0-9+.-]*://[^\s/:]+:[^\s@]+@))";

const RE2& compiled(const char* pattern) {
  // Leaked on purpose: shared by all threads until the process ends.
  RE2::Options options;
  options.set_log_errors(false);
  return *new RE2(pattern, options);
}

const RE2& keyPattern() {
  static const RE2& re = compiled(secretKeyPattern);
  return re;
}

const RE2& valuePattern() {
  static const RE2& re = compiled(secretValuePattern);
  return re;
}

// Every form above needs one of "-", "_", "." or ":", or (the access-key ID)
// a run of twenty ASCII letters and digits; text outside ASCII has other
// spellings of letters under case-insensitive matching, so it always goes to
// the scan. Long prose values are common, and this spares them the scan.
bool mayHoldSecretValue(std::string_view value) {
  enum : unsigned char { other, alnum, mark };
  static constexpr std::array<unsigned char, 256> kind = [] {
    std::array<unsigned char, 256> t{};
    for (int c = '0'; c <= '9'; ++c) t[std::size_t(c)] = alnum;
    for (int c = 'a'; c <= 'z'; ++c) t[std::size_t(c)] = t[std::size_t(c - 32)] = alnum;
    for (unsigned char c : std::string_view("-_.:")) t[c] = mark;
    for (int c = 0x80; c < 0x100; ++c) t[std::size_t(c)] = mark;
    return t;
  }();
  std::size_t run = 0;
  for (const char ch : value) {
    const unsigned char k = kind[static_cast<unsigned char>(ch)];
    if (k == mark) return true;
    run = (run + 1) * k;
    if (run >= 20) return true;
  }
  return false;
}

}  // namespace

bool secretKeyMatch(std::string_view key) { return RE2::PartialMatch(key, keyPattern()); }

bool secretValueMatch(std::string_view value) {
  return mayHoldSecretValue(value) && RE2::PartialMatch(value, valuePattern());
}

bool PossibleSecret(std::string_view key, std::string_view value) {
  if (isBlank(value)) return false;
  return secretKeyMatch(key) || secretValueMatch(value);
}

}  // namespace varnel::config

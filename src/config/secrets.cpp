#include "config/secrets.h"

#include <algorithm>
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

// The prefilters below answer "RE2 cannot match" only when that is certain.
// They compare letters in ASCII only: RE2's case-insensitive matching also
// folds some other characters (U+017F, U+212A) to ASCII letters, so any text
// with a byte outside ASCII goes to RE2.

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// `word` is lower case.
bool startsFolded(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (asciiLower(text[i]) != word[i]) return false;
  }
  return true;
}

bool containsFolded(std::string_view text, std::string_view word) {
  for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
    if (asciiLower(text[at]) == word[0] && startsFolded(text.substr(at), word)) return true;
  }
  return false;
}

// A word that every alternative of the key pattern contains; in order, so
// that the words with one first letter stand together.
constexpr std::string_view keyWords[] = {"access", "api",  "auth",    "bearer", "connection",
                                         "database", "pass", "private", "secret", "token"};
constexpr std::size_t keyWordCount = std::size(keyWords);

// Most key paths hold none of the words; one pass that looks closer only at
// letters that begin one costs far less than a call of RE2.
bool mayNameSecret(std::string_view key) {
  static constexpr std::array<std::size_t, 128> firstWithLetter = [] {
    std::array<std::size_t, 128> t{};
    t.fill(keyWordCount);
    for (std::size_t i = keyWordCount; i-- > 0;) t[std::size_t(keyWords[i][0])] = i;
    return t;
  }();
  for (std::size_t at = 0; at < key.size(); ++at) {
    if (static_cast<unsigned char>(key[at]) >= 0x80) return true;
    const char first = asciiLower(key[at]);
    for (std::size_t i = firstWithLetter[std::size_t(first)]; i < keyWordCount && keyWords[i][0] == first; ++i) {
      if (startsFolded(key.substr(at), keyWords[i])) return true;
    }
  }
  return false;
}

// Every form of the value pattern needs one of "-", "_", "." or ":", or (the
// access-key ID) a run of twenty ASCII letters and digits; text outside ASCII
// always goes on. Long prose values are common, and this one pass spares
// them the rest.
bool hasMarkOrLongRun(std::string_view value) {
  // How far a byte takes the run: a letter or digit one step, any other byte
  // back to zero, a mark or a byte outside ASCII at once to the end.
  constexpr std::size_t longRun = 20;
  static constexpr std::array<unsigned char, 256> step = [] {
    std::array<unsigned char, 256> t{};
    for (int c = '0'; c <= '9'; ++c) t[std::size_t(c)] = 1;
    for (int c = 'a'; c <= 'z'; ++c) t[std::size_t(c)] = t[std::size_t(c - 32)] = 1;
    for (unsigned char c : std::string_view("-_.:")) t[c] = longRun;
    for (int c = 0x80; c < 0x100; ++c) t[std::size_t(c)] = longRun;
    return t;
  }();
  std::size_t run = 0;
  for (const char ch : value) {
    const std::size_t s = step[static_cast<unsigned char>(ch)];
    run = s == 0 ? 0 : run + s;
    if (run >= longRun) return true;
  }
  return false;
}

// What each form of the value pattern needs, in the pattern's order, for an
// ASCII value.
bool mayMatchValueForm(std::string_view value) {
  const auto has = [value](std::string_view part) { return value.find(part) != std::string_view::npos; };
  return has("-----") ||
         (has("_") && (containsFolded(value, "gh") || containsFolded(value, "github_pat"))) ||
         (has("-") && containsFolded(value, "sk-")) || (value.size() >= 20 && containsFolded(value, "akia")) ||
         (value.size() >= 32 && std::count(value.begin(), value.end(), '.') == 2) || (has("://") && has("@"));
}

bool mayHoldSecretValue(std::string_view value) {
  return hasMarkOrLongRun(value) && (skipAscii(value, 0) != value.size() || mayMatchValueForm(value));
}

}  // namespace

bool secretKeyMatch(std::string_view key) { return mayNameSecret(key) && RE2::PartialMatch(key, keyPattern()); }

bool secretValueMatch(std::string_view value) {
  return mayHoldSecretValue(value) && RE2::PartialMatch(value, valuePattern());
}

bool PossibleSecret(std::string_view key, std::string_view value) {
  if (isBlank(value)) return false;
  return secretKeyMatch(key) || secretValueMatch(value);
}

}  // namespace varnel::config

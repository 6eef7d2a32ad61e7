#include "model/secrets.h"

#include <re2/re2.h>

#include <array>

#include "model/text.h"

namespace varnel::config {

namespace {

// "pass" counts only as a word of its own, so "passport" and "bypass" do not.
constexpr const char* secretKeyPattern =
    R"((?i)(password|passwd|(^|[^a-z])pass([^a-z]|$)|secret|token|api[_-]?key|private[_-]?key|access[_-]?key|auth|bearer|connection[_-]?string|database[_-]?url))";

// PEM private keys of any type; GitHub personal access tokens; OpenAI-style
// secret keys; AWS access-key IDs; a whole-value JSON Web Token; URL
// credentials (user:password@).
constexpr const char* secretValuePattern = R"((?i)(-----BEGIN [A-Z0-9 ]*PRIVATE KEY-----)"
                                           R"(|\b(?:ghp|gho|ghu|ghs|ghr|github_pat)_[A-Za-z0-9_]{20,}\b)"
                                           R"(|\bsk-[A-Za-z0-9_-]{20,}\b)"
                                           R"(|\bAKIA[0-9A-Z]{16}\b)"
                                           R"(|^[A-Za-z0-9_-]{10,}\.[A-Za-z0-9_-]{10,}\.[A-Za-z0-9_-]{10,}$)"
                                           R"(|[A-Za-z][A-Za-z0-9+.-]*://[^\s/:]+:[^\s@]+@))";

RE2::Options patternOptions() {
  RE2::Options options;
  options.set_log_errors(false);
  return options;
}

// Each thread's own: RE2 locks a shared cache on every search, and files
// read on many threads at once would queue on that one lock.
const RE2& keyPattern() {
  thread_local const RE2 re(secretKeyPattern, patternOptions());
  return re;
}

const RE2& valuePattern() {
  thread_local const RE2 re(secretValuePattern, patternOptions());
  return re;
}

// The prefilters below answer "RE2 cannot match" only when that is certain.
// They compare letters in ASCII only: RE2's case-insensitive matching also
// folds some other characters (U+017F, U+212A) to ASCII letters, so any text
// with a byte outside ASCII goes to RE2.

constexpr char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
constexpr char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// `word` is lower case.
bool startsFolded(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (asciiLower(text[i]) != word[i]) return false;
  }
  return true;
}

// Whether `text` holds `word` (lower case) in any letter case. The search
// runs from each place of `pivot`, a character of the word that is rare in
// prose: a search for one byte is far faster than a comparison at each
// position.
bool containsFolded(std::string_view text, std::string_view word, char pivot) {
  const std::size_t offset = word.find(pivot);
  const auto holdsAround = [&](char c) {
    for (std::size_t at = text.find(c, offset); at != std::string_view::npos; at = text.find(c, at + 1)) {
      if (startsFolded(text.substr(at - offset), word)) return true;
    }
    return false;
  };
  return holdsAround(pivot) || (asciiUpper(pivot) != pivot && holdsAround(asciiUpper(pivot)));
}

// The words of the key pattern. Each alternative contains one; a decisive
// word is an alternative by itself, so a key that holds it matches for
// certain. In order, so that the words with one first letter stand together.
struct KeyWord {
  std::string_view word;
  bool decisive;
};
constexpr KeyWord keyWords[] = {{"access", false},   {"api", false},      {"auth", true},     {"bearer", true},
                                {"connection", false}, {"database", false}, {"pass", false},    {"passwd", true},
                                {"password", true},  {"private", false},  {"secret", true},   {"token", true}};
constexpr std::size_t keyWordCount = std::size(keyWords);

enum class Verdict { no, yes, askPattern };

// Most key paths hold none of the words, and most that do hold a decisive
// one: one pass that looks closer only at letters that begin a word costs far
// less than a call of RE2.
Verdict keyVerdict(std::string_view key) {
  // For each byte: the first word that begins with it in either letter case,
  // `none` when no word does, `foreign` outside ASCII.
  static constexpr unsigned char none = keyWordCount, foreign = keyWordCount + 1;
  static constexpr std::array<unsigned char, 256> firstWord = [] {
    std::array<unsigned char, 256> t{};
    t.fill(none);
    for (std::size_t c = 0x80; c < 0x100; ++c) t[c] = foreign;
    for (std::size_t i = keyWordCount; i-- > 0;) {
      const char letter = keyWords[i].word[0];
      t[std::size_t(letter)] = t[std::size_t(asciiUpper(letter))] = static_cast<unsigned char>(i);
    }
    return t;
  }();
  Verdict verdict = Verdict::no;
  for (std::size_t at = 0; at < key.size(); ++at) {
    const std::size_t first = firstWord[static_cast<unsigned char>(key[at])];
    if (first == none) continue;
    if (first == foreign) {
      verdict = Verdict::askPattern;
      continue;
    }
    const char letter = keyWords[first].word[0];
    for (std::size_t i = first; i < keyWordCount && keyWords[i].word[0] == letter; ++i) {
      if (!startsFolded(key.substr(at), keyWords[i].word)) continue;
      if (keyWords[i].decisive) return Verdict::yes;
      verdict = Verdict::askPattern;
    }
  }
  return verdict;
}

// The bytes the forms of the value pattern cannot do without, one bit each.
enum ValueByte : unsigned {
  dash = 1,
  underscore = 2,
  letterH = 4,
  letterK = 8,
  dot = 16,
  colon = 32,
  at = 64,
  nonAscii = 128,
};

// What each form of the value pattern needs, in the pattern's order. One
// pass tells which of those bytes occur; values, mostly short, then seldom
// need a search of their own.
bool mayHoldSecretValue(std::string_view value) {
  static constexpr std::array<unsigned char, 256> byteBits = [] {
    std::array<unsigned char, 256> t{};
    for (std::size_t c = 0x80; c < 0x100; ++c) t[c] = nonAscii;
    t['-'] = dash;
    t['_'] = underscore;
    t['h'] = t['H'] = letterH;
    t['k'] = t['K'] = letterK;
    t['.'] = dot;
    t[':'] = colon;
    t['@'] = at;
    return t;
  }();
  unsigned seen = 0;
  std::size_t dots = 0;
  for (const char c : value) {
    const unsigned bits = byteBits[static_cast<unsigned char>(c)];
    seen |= bits;
    dots += bits == dot;
  }
  const auto all = [seen](unsigned bits) { return (seen & bits) == bits; };
  const auto has = [value](std::string_view part) { return value.find(part) != std::string_view::npos; };
  if (all(nonAscii)) return true;
  return (all(dash) && has("-----")) ||
         (all(underscore | letterH) &&
          (containsFolded(value, "gh", 'h') || containsFolded(value, "github_pat", '_'))) ||
         (all(dash | letterK) && containsFolded(value, "sk-", '-')) ||
         (all(letterK) && containsFolded(value, "akia", 'k')) || (value.size() >= 32 && dots == 2) ||
         (all(colon | at) && has("://"));
}

}  // namespace

bool secretKeyMatch(std::string_view key) {
  switch (keyVerdict(key)) {
    case Verdict::no:
      return false;
    case Verdict::yes:
      return true;
    case Verdict::askPattern:
      break;
  }
  return RE2::PartialMatch(key, keyPattern());
}

bool secretValueMatch(std::string_view value) {
  return mayHoldSecretValue(value) && RE2::PartialMatch(value, valuePattern());
}

bool PossibleSecret(std::string_view key, std::string_view value) {
  if (isBlank(value)) return false;
  return secretKeyMatch(key) || secretValueMatch(value);
}

SecretRule SecretRuleOf(std::string_view key, std::string_view value, SecretDetection mode) {
  if (mode == SecretDetection::precise) return PreciseSecretRule(key, value);
  if (isBlank(value)) return SecretRule::none;
  if (secretKeyMatch(key)) return SecretRule::credentialName;
  return secretValueMatch(value) ? SecretRule::credentialValue : SecretRule::none;
}

}  // namespace varnel::config

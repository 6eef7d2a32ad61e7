/*
 * Decides whether a key path names a credential by splitting the path's last element into
 * lower-case words and matching the tail against word phrases. lastKeyElement strips the path to
 * its last member name, and keyWords does the splitting. credentialKey tests the exclusions in
 * secretNames before the credential names, so a key ending in "existing secret" is rejected even
 * though it ends in "secret". keyHoldsWords applies the same splitting to a whole path.
 */
#include "model/credential_key.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace varnel::config {

namespace {

using Phrase = std::initializer_list<std::string_view>;

// The names a credential goes by, as the words a key ends in.
const std::array<Phrase, 24> credentialNames = {{
    {"password"},        {"passwd"},          {"pass"},           {"pwd"},
    {"passphrase"},      {"secret"},          {"token"},          {"apikey"},
    {"api", "key"},      {"private", "key"},  {"access", "key"},  {"secret", "key"},
    {"secret", "key", "base"}, {"signing", "key"}, {"encryption", "key"}, {"master", "key"},
    {"auth", "key"},     {"app", "key"},      {"account", "key"}, {"license", "key"},
    {"credentials"},     {"credential"},      {"secretkey"},      {"privatekey"},
}};

// Keys that end in a credential's name but hold the name of a stored
// secret, not the secret.
const std::array<Phrase, 3> secretNames = {{{"existing", "secret"}, {"secret", "ref"}, {"use", "secret"}}};

bool endsWith(const std::vector<std::string>& words, Phrase phrase) {
  // A phrase longer than the word list cannot end it; otherwise the phrase is compared against the
  // last words, so {"api", "key"} matches "db", "api", "key".
  if (phrase.size() > words.size()) return false;
  return std::equal(phrase.begin(), phrase.end(), words.end() - std::ptrdiff_t(phrase.size()));
}

constexpr bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool isLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr char lower(char c) { return isUpper(c) ? char(c - 'A' + 'a') : c; }

// A new word begins at an upper-case letter after a lower-case one or a
// digit, and at the last capital of a run followed by a lower-case letter
// ("APIKey": "api", "key").
bool startsWord(std::string_view text, std::size_t i) {
  // Only an upper-case letter past the first character can start a new word; i > 0 also keeps
  // text[i - 1] in range.
  if (i == 0 || !isUpper(text[i])) return false;
  const char before = text[i - 1];
  if (isLower(before) || isDigit(before)) return true;
  return isUpper(before) && i + 1 < text.size() && isLower(text[i + 1]);
}

}  // namespace

std::vector<std::string> keyWords(std::string_view element) {
  // Starts with one empty word so that push_back always has a target; a separator adds a word only
  // after a non-empty one, so no empty word sits between two others.
  std::vector<std::string> words(1);
  for (std::size_t i = 0; i < element.size(); ++i) {
    const char c = element[i];
    // Any other ASCII byte separates words and joins neither; bytes of 0x80 and above are kept
    // like letters, so a multi-byte character stays inside its word.
    if (!isUpper(c) && !isLower(c) && !isDigit(c) && static_cast<unsigned char>(c) < 0x80) {
      if (!words.back().empty()) words.emplace_back();
      continue;
    }
    if (startsWord(element, i) && !words.back().empty()) words.emplace_back();
    words.back().push_back(lower(c));
  }
  // An empty input, or one of separators only, yields no words at all.
  if (words.back().empty()) words.pop_back();
  return words;
}

std::string_view lastKeyElement(std::string_view key) {
  // Each trailing bracket is either a quoted name, returned without its quotes ('a["x.y"]' gives
  // "x.y"), or a list index, dropped before looking again ("a.hosts[2]" gives "hosts").
  while (key.ends_with(']')) {
    const std::size_t open = key.rfind('[');
    if (open == std::string_view::npos) break;
    const std::string_view inside = key.substr(open + 1, key.size() - open - 2);
    if (inside.size() >= 2 && inside.front() == '"') return inside.substr(1, inside.size() - 2);
    key = key.substr(0, open);  // a list index
  }
  const std::size_t dot = key.rfind('.');
  return dot == std::string_view::npos ? key : key.substr(dot + 1);
}

bool credentialKey(std::string_view key) {
  const std::vector<std::string> words = keyWords(lastKeyElement(key));
  if (std::any_of(secretNames.begin(), secretNames.end(), [&](Phrase p) { return endsWith(words, p); })) return false;
  return std::any_of(credentialNames.begin(), credentialNames.end(), [&](Phrase p) { return endsWith(words, p); });
}

bool keyHoldsWords(std::string_view key, std::string_view keywords) {
  const std::vector<std::string> words = keyWords(key);
  // Each keyword must appear among the words of the whole path, with dots, brackets and quotes
  // splitting it like any separator. Words are lower case, so a keyword with a capital never
  // matches. Two spaces in a row give an empty keyword, which no word equals, so the result is
  // false. Empty keywords give true.
  while (!keywords.empty()) {
    const std::size_t space = keywords.find(' ');
    const std::string_view word = keywords.substr(0, space);
    if (std::find(words.begin(), words.end(), word) == words.end()) return false;
    keywords = space == std::string_view::npos ? std::string_view() : keywords.substr(space + 1);
  }
  return true;
}

}  // namespace varnel::config

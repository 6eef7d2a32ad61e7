/*
 * Builds key paths one step at a time. appendChild and appendElement extend a path in place, Child
 * and elementPath wrap them to return a new string, and PendingPath::text joins a deferred step
 * the same way.
 */
#include "model/key_path.h"

#include <charconv>

#include "model/text.h"

namespace varnel::config {

// Hand-written rather than a regular expression: it runs once per member of
// every structured file, and the rule is a single character class.
bool isIdentifier(std::string_view segment) {
  if (segment.empty()) return false;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!letter(segment[0])) return false;
  for (char c : segment.substr(1)) {
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '-') return false;
  }
  return true;
}

void appendChild(std::string& path, std::string_view segment) {
  if (isIdentifier(segment)) {
    // At the top level the name starts the path with no dot: "port" under "" gives "port", and
    // under "db" gives "db.port".
    if (!path.empty()) path.push_back('.');
    path.append(segment);
    return;
  }
  // A name that is not an identifier is bracketed with no dot: "a b" under "db" gives db["a b"].
  path.push_back('[');
  appendJsonString(path, segment);
  path.push_back(']');
}

void appendElement(std::string& path, std::size_t index) {
  // An element of the top-level list gets "$" first, so it reads "$[0]" rather than "[0]".
  if (path.empty()) path.push_back('$');
  // 24 bytes hold the 20 digits of the largest 64-bit index.
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, index);
  path.push_back('[');
  path.append(digits, end);
  path.push_back(']');
}

std::string Child(std::string_view parent, std::string_view segment) {
  std::string out(parent);
  appendChild(out, segment);
  return out;
}

std::string elementPath(std::string_view path, std::size_t index) {
  std::string out(path);
  appendElement(out, index);
  return out;
}

std::string PendingPath::text() const {
  switch (step_) {
    case Step::member: return Child(parent_, member_);
    case Step::element: return elementPath(parent_, index_);
    case Step::none: break;
  }
  return std::string(parent_);
}

}  // namespace varnel::config

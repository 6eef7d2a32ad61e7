// Key paths: how a member or element is named in a document. A member whose
// name is identifier-like joins with "."; any other name is a bracketed JSON
// string; list elements are "%s[%d]"; the top-level value shows as "$".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace varnel::config {

// `^[A-Za-z_][A-Za-z0-9_-]*$`
bool isIdentifier(std::string_view segment);

// The path of member `segment` under `parent` ("" for the top level).
std::string Child(std::string_view parent, std::string_view segment);

// The same two, extending `path` in place.
void appendChild(std::string& path, std::string_view segment);
void appendElement(std::string& path, std::size_t index);

// The path as shown: "$" for the top level.
inline std::string_view shownPath(std::string_view path) { return path.empty() ? std::string_view("$") : path; }

// The path of element `index` of the list at `path`.
std::string elementPath(std::string_view path, std::size_t index);

// The path of a value while a reader reads it: the parent's path and the
// value's own step, joined only when asked. Readers show a path only in a
// finding or hand it on into a container, so most values never need it.
// The views given must outlive the object.
class PendingPath {
 public:
  explicit PendingPath(std::string_view path) : parent_(path) {}
  PendingPath(std::string_view parent, std::string_view member)
      : parent_(parent), member_(member), step_(Step::member) {}
  PendingPath(std::string_view parent, std::size_t index) : parent_(parent), index_(index), step_(Step::element) {}

  std::string text() const;

 private:
  enum class Step { none, member, element };
  std::string_view parent_;
  std::string_view member_;
  std::size_t index_ = 0;
  Step step_ = Step::none;
};

}  // namespace varnel::config

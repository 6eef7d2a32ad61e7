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

// The path as shown: "$" for the top level.
inline std::string_view shownPath(std::string_view path) { return path.empty() ? std::string_view("$") : path; }

// The path of element `index` of the list at `path`.
std::string elementPath(std::string_view path, std::size_t index);

}  // namespace varnel::config

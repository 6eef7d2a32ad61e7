// Globs over relative paths, as repository files write them: "*" and "?"
// stay inside one element, "**" spans any number of elements ("charts/**",
// "**/values.yaml"), "[...]" is a class as in fnmatch(3). A glob without a
// "/" is matched against the last element only ("*.min.json"). Pure.
#pragma once

#include <string_view>

namespace varnel::cli {

bool pathGlobMatch(std::string_view glob, std::string_view path);

}  // namespace varnel::cli

// Collecting the configuration files of a folder for an import: depth first,
// the folder itself first, then each folder's entries in byte order of their
// names. Symbolic links are never taken or followed; with recursion off no
// subfolder is entered, with it on hidden, dependency and build folders
// ("node_modules", "vendor", "dist", "build") are skipped. A folder that
// cannot be listed is passed over silently. Touches no shared state.
#pragma once

#include <string>
#include <vector>

namespace varnel::app {

struct Collection {
  std::vector<std::string> paths;  // in the order the import will read them
  bool limit = false;              // a bound stopped the collection
};

// Appends the recognised files under `folder` (joined to the path as given):
// those Format names, with the extended reading's names when `extended`.
// Ends the walk at its 20,001st item or when `into` holds 500 paths, setting
// the limit flag.
void walkFolder(const std::string& folder, bool recursive, Collection& into, bool extended = false);

}  // namespace varnel::app

// When two paths name one file, as Linux sees it: their absolute, cleaned
// forms are equal, or they reach the same device and inode (a hard link, a
// folder reached through a symbolic link). Letter case plays no part, so
// Dup.env and dup.env are two files. The workspace asks it before loading a
// path, the new-file writer before writing over a loaded source.
//
//   if (storage::sameFileAsAny(absolute, loadedPaths)) ...  // already loaded
//
// Paths are taken as given: absolute and cleaned by the caller. Each call
// asks the file system afresh, so a file replaced since it was loaded is
// judged as it is now. Safe to call from any thread.
#pragma once

#include <string>
#include <vector>

namespace varnel::storage {

bool sameFileAsAny(const std::string& path, const std::vector<std::string>& others);

}  // namespace varnel::storage

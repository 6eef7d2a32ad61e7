// When two paths name one file, as Linux sees it: their absolute, cleaned
// forms are equal, or they reach the same device and inode (a hard link, a
// folder reached through a symbolic link). Letter case plays no part, so
// Dup.env and dup.env are two files. The import asks it before loading a
// path, the new-file writer before writing over a loaded source.
//
//   storage::FileSet loaded(loadedPaths);      // asks the disk once per path
//   if (!loaded.contains(absolute)) { ...; loaded.add(absolute); }
//
// Paths are taken as given: absolute and cleaned by the caller. A file is
// known by the device and inode its path reached when it entered the set; a
// path that reached nothing is known by its text alone. Not thread-safe: one
// caller owns a set.
#pragma once

#include <sys/types.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace varnel::storage {

class FileSet {
 public:
  FileSet() = default;
  explicit FileSet(const std::vector<std::string>& paths);

  void add(const std::string& path);

  // Whether `path` is one of the paths, or reaches one of their files now.
  bool contains(const std::string& path) const;

 private:
  std::set<std::string> paths_;
  std::set<std::pair<dev_t, ino_t>> files_;
};

}  // namespace varnel::storage

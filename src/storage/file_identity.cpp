/*
 * Records each added path's text and, when stat succeeds, its device and inode. contains matches
 * the text first, then stats the path now and looks up that pair.
 */
#include "storage/file_identity.h"

#include <sys/stat.h>

#include <optional>

namespace varnel::storage {

namespace {

std::optional<std::pair<dev_t, ino_t>> fileAt(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return std::pair{info.st_dev, info.st_ino};
}

}  // namespace

FileSet::FileSet(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) add(path);
}

void FileSet::add(const std::string& path) {
  paths_.insert(path);
  // A path that stat cannot reach is kept by its text alone.
  if (const auto file = fileAt(path)) files_.insert(*file);
}

bool FileSet::contains(const std::string& path) const {
  if (paths_.contains(path)) return true;
  const auto file = fileAt(path);
  return file && files_.contains(*file);
}

}  // namespace varnel::storage

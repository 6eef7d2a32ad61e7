#include "storage/file_identity.h"

#include <sys/stat.h>

#include <algorithm>

namespace varnel::storage {

bool sameFileAsAny(const std::string& path, const std::vector<std::string>& others) {
  if (std::find(others.begin(), others.end(), path) != others.end()) return true;
  struct stat file {};
  if (::stat(path.c_str(), &file) != 0) return false;
  return std::any_of(others.begin(), others.end(), [&](const std::string& other) {
    struct stat info {};
    return ::stat(other.c_str(), &info) == 0 && info.st_dev == file.st_dev && info.st_ino == file.st_ino;
  });
}

}  // namespace varnel::storage

/*
 * Collects recognised files from a stack of paths: each popped path counts toward the item bound,
 * is examined with lstat, and is then either expanded into its sorted children or appended to the
 * Collection. Either bound sets the limit flag and returns at once, keeping what was gathered so
 * far.
 */
#include "app/folder_walk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "app/limits.h"
#include "readers/parse.h"

namespace varnel::app {

namespace {

bool skippedFolder(std::string_view name) {
  static constexpr std::array<std::string_view, 4> dependencyFolders = {"node_modules", "vendor", "dist", "build"};
  return name.starts_with(".") ||
         std::find(dependencyFolders.begin(), dependencyFolders.end(), name) != dependencyFolders.end();
}

// The names in a folder, sorted; whatever could be read when listing fails.
std::vector<std::string> listNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* item = ::readdir(dir)) {
    const std::string_view name = item->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  // std::string orders by unsigned byte, so "Z.env" comes before "a.env".
  std::sort(names.begin(), names.end());
  return names;
}

std::string join(const std::string& folder, const std::string& name) {
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

}  // namespace

void walkFolder(const std::string& folder, bool recursive, Collection& into, bool extended) {
  std::size_t items = 0;
  // Explicit stack: folder trees can be deep. Each folder's children are
  // pushed in reverse so they come off in name order.
  std::vector<std::string> pending{folder};
  for (bool isRoot = true; !pending.empty(); isRoot = false) {
    const std::string path = std::move(pending.back());
    pending.pop_back();
    // Counted before lstat, so the root, skipped folders and unrecognised files all count; popping
    // the 20,001st path stops the walk.
    if (++items > limits::walkItems) {
      into.limit = true;
      return;
    }
    struct stat info {};
    // lstat reports a link as a link, so a linked folder is never entered; a path it cannot
    // examine is dropped.
    const bool known = ::lstat(path.c_str(), &info) == 0;
    if (known && S_ISDIR(info.st_mode)) {
      const bool enter = isRoot || (recursive && !skippedFolder(config::lastPathElement(path)));
      if (enter) {
        const std::vector<std::string> names = listNames(path);
        for (auto it = names.rbegin(); it != names.rend(); ++it) pending.push_back(join(path, *it));
      }
    } else if (known && !S_ISLNK(info.st_mode) && !config::Format(path, extended).empty()) {
      into.paths.push_back(path);
    }
    // into may already hold paths from earlier calls, so this bound covers the whole import;
    // reaching 500 paths stops the walk.
    if (into.paths.size() >= limits::importPaths) {
      into.limit = true;
      return;
    }
  }
}

}  // namespace varnel::app

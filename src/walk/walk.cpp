#include "walk/walk.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>

#include "walk/git_listing.h"

namespace varnel::walk {

namespace {

// Version-control and dependency folders: never configuration to check.
bool fixedSkip(std::string_view name) {
  static constexpr std::array<std::string_view, 4> folders = {".git", ".hg", ".svn", "node_modules"};
  return std::find(folders.begin(), folders.end(), name) != folders.end();
}

struct Listed {
  std::vector<std::string> names;  // in byte order
  int error = 0;                   // errno when the folder could not be listed, or only partly
};

Listed listNames(const std::string& folder) {
  Listed listed;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    listed.error = errno != 0 ? errno : EIO;
    return listed;
  }
  for (;;) {
    errno = 0;
    const dirent* item = ::readdir(dir);
    if (item == nullptr) {
      listed.error = errno;
      break;
    }
    const std::string_view name = item->d_name;
    if (name != "." && name != "..") listed.names.emplace_back(name);
  }
  ::closedir(dir);
  std::sort(listed.names.begin(), listed.names.end());
  return listed;
}

std::string_view lastElement(std::string_view relative) {
  const std::size_t slash = relative.rfind('/');
  return slash == std::string_view::npos ? relative : relative.substr(slash + 1);
}

std::string join(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (!path.ends_with('/')) path.push_back('/');
  return path.append(name);
}

class Walker {
 public:
  Walker(const Options& options, const std::function<bool(std::string_view)>& wanted, const Sink& sink,
         std::optional<GitListing> git)
      : options_(options), wanted_(wanted), sink_(sink), git_(std::move(git)) {}

  // Explicit stack: folder trees can be deep. Each folder's entries are
  // pushed in reverse so they come off in name order.
  void run(const std::string& root) {
    struct Item {
      std::string path, relative;
    };
    std::vector<Item> pending;
    pushEntries(root, "", pending);
    while (!pending.empty()) {
      Item item = std::move(pending.back());
      pending.pop_back();
      struct stat info {};
      if (::lstat(item.path.c_str(), &info) != 0) continue;  // gone since it was listed
      const std::string_view name = lastElement(item.relative);
      if (S_ISDIR(info.st_mode)) {
        if (fixedSkip(name)) continue;
        if (const std::optional<Skip> why = folderSkip(item.relative)) {
          sink_.skipped(item.path, *why);
          continue;
        }
        pushEntries(item.path, item.relative, pending);
      } else if (wanted_(name)) {
        if (const std::optional<Skip> why = fileSkip(item.relative, S_ISLNK(info.st_mode))) {
          sink_.skipped(item.path, *why);
        } else {
          sink_.file(std::move(item.path));
        }
      }
    }
  }

 private:
  template <typename Stack>
  void pushEntries(const std::string& folder, const std::string& relative, Stack& pending) {
    const Listed listed = listNames(folder);
    if (listed.error != 0) sink_.unlisted(folder, listed.error);
    for (auto it = listed.names.rbegin(); it != listed.names.rend(); ++it) {
      pending.push_back({join(folder, *it), relative.empty() ? *it : relative + "/" + *it});
    }
  }

  bool excluded(std::string_view relative, bool folder) const {
    return std::any_of(options_.excludes.begin(), options_.excludes.end(),
                       [&](const std::string& glob) { return matchesExclude(glob, relative, folder); });
  }

  std::optional<Skip> folderSkip(std::string_view relative) const {
    if (excluded(relative, true)) return Skip::excluded;
    if (git_ && !git_->listsBelow(relative)) return Skip::ignored;
    return std::nullopt;
  }

  std::optional<Skip> fileSkip(std::string_view relative, bool link) const {
    if (excluded(relative, false)) return Skip::excluded;
    if (git_ && !git_->listsFile(relative)) return Skip::ignored;
    if (link) return Skip::link;
    return std::nullopt;
  }

  const Options& options_;
  const std::function<bool(std::string_view)>& wanted_;
  const Sink& sink_;
  const std::optional<GitListing> git_;
};

}  // namespace

bool matchesExclude(const std::string& glob, std::string_view relative, bool folder) {
  std::string pattern = glob;
  if (pattern.ends_with('/')) {
    if (!folder) return false;
    pattern.pop_back();
  }
  const bool anchored = pattern.find('/') != std::string::npos;
  if (pattern.starts_with('/')) pattern.erase(0, 1);
  const std::string subject(anchored ? relative : lastElement(relative));
  return ::fnmatch(pattern.c_str(), subject.c_str(), anchored ? FNM_PATHNAME : 0) == 0;
}

void walkTree(const std::string& root, const Options& options, const std::function<bool(std::string_view)>& wanted,
              const Sink& sink) {
  Walker walker(options, wanted, sink, options.gitIgnores ? GitListing::of(root) : std::nullopt);
  walker.run(root);
}

}  // namespace varnel::walk

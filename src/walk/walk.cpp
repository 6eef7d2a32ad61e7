#include "walk/walk.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>

#include "pool/ordered_pool.h"
#include "walk/git_listing.h"

namespace varnel::walk {

namespace {

// Version-control and dependency folders: never configuration to check.
bool fixedSkip(std::string_view name) {
  static constexpr std::array<std::string_view, 4> folders = {".git", ".hg", ".svn", "node_modules"};
  return std::find(folders.begin(), folders.end(), name) != folders.end();
}

enum class Kind { folder, link, other };

struct Entry {
  std::string name;
  unsigned char type;  // the listing's d_type; DT_UNKNOWN where the file system does not say
  bool operator<(const Entry& other) const { return name < other.name; }
};

struct Listed {
  std::vector<Entry> entries;  // in byte order of names
  int error = 0;               // errno when the folder could not be listed, or only partly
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
    if (name != "." && name != "..") listed.entries.push_back({std::string(name), item->d_type});
  }
  ::closedir(dir);
  std::sort(listed.entries.begin(), listed.entries.end());
  return listed;
}

// From the listing where it says, so that most entries cost no call of
// their own; nullopt when the entry is gone.
std::optional<Kind> kindOf(const std::string& path, unsigned char type) {
  if (type == DT_DIR) return Kind::folder;
  if (type == DT_LNK) return Kind::link;
  if (type != DT_UNKNOWN) return Kind::other;
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
  return S_ISDIR(info.st_mode) ? Kind::folder : S_ISLNK(info.st_mode) ? Kind::link : Kind::other;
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

struct Item {
  std::string path, relative;
  unsigned char type;
};

// One walk's calls of a sink, kept to be made later in the same order.
struct Recorded {
  struct Event {
    enum class Kind { file, skipped, unlisted } kind;
    std::string path;
    Skip why = Skip::ignored;
    int error = 0;
  };
  std::vector<Event> events;

  Sink sink() {
    return {[this](std::string path) { events.push_back({Event::Kind::file, std::move(path)}); },
            [this](const std::string& path, Skip why) { events.push_back({Event::Kind::skipped, path, why}); },
            [this](const std::string& path, int error) {
              events.push_back({Event::Kind::unlisted, path, Skip::ignored, error});
            }};
  }
  void replay(const Sink& to) {
    for (Event& e : events) {
      if (e.kind == Event::Kind::file) to.file(std::move(e.path));
      if (e.kind == Event::Kind::skipped) to.skipped(e.path, e.why);
      if (e.kind == Event::Kind::unlisted) to.unlisted(e.path, e.error);
    }
  }
};

// Read-only once made: the subtrees of one root may be walked on several
// threads at once.
class Walker {
 public:
  Walker(const Options& options, const std::function<bool(std::string_view)>& wanted, std::optional<GitListing> git)
      : options_(options), wanted_(wanted), git_(std::move(git)) {}

  // The root's entries, in name order.
  std::vector<Item> entriesOf(const std::string& root, const Sink& sink) const {
    std::vector<Item> entries;
    pushEntries(root, "", entries, sink);
    std::reverse(entries.begin(), entries.end());
    return entries;
  }

  // Explicit stack: folder trees can be deep. Each folder's entries are
  // pushed in reverse so they come off in name order.
  void walkFrom(Item first, const Sink& sink) const {
    std::vector<Item> pending{std::move(first)};
    while (!pending.empty()) {
      Item item = std::move(pending.back());
      pending.pop_back();
      const std::optional<Kind> kind = kindOf(item.path, item.type);
      if (!kind) continue;  // gone since it was listed
      const std::string_view name = lastElement(item.relative);
      if (*kind == Kind::folder) {
        if (fixedSkip(name)) continue;
        if (const std::optional<Skip> why = folderSkip(item.relative)) {
          sink.skipped(item.path, *why);
          continue;
        }
        pushEntries(item.path, item.relative, pending, sink);
      } else if (wanted_(name)) {
        if (const std::optional<Skip> why = fileSkip(item.relative, *kind == Kind::link)) {
          sink.skipped(item.path, *why);
        } else {
          sink.file(std::move(item.path));
        }
      }
    }
  }

 private:
  static void pushEntries(const std::string& folder, const std::string& relative, std::vector<Item>& pending,
                          const Sink& sink) {
    const Listed listed = listNames(folder);
    if (listed.error != 0) sink.unlisted(folder, listed.error);
    for (auto it = listed.entries.rbegin(); it != listed.entries.rend(); ++it) {
      pending.push_back({join(folder, it->name), relative.empty() ? it->name : relative + "/" + it->name, it->type});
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
  const Walker walker(options, wanted, options.gitIgnores ? GitListing::of(root) : std::nullopt);
  std::vector<Item> entries = walker.entriesOf(root, sink);
  // Each of the root's entries is walked on its own, its calls kept and
  // made in order: the sink sees what one thread would have shown it.
  pool::runInOrder<Recorded>(
      entries.size(), options.workers,
      [&](std::size_t i) {
        Recorded recorded;
        walker.walkFrom(entries[i], recorded.sink());
        return recorded;
      },
      [&](Recorded&& recorded) { recorded.replay(sink); });
}

}  // namespace varnel::walk

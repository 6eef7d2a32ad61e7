// Collecting the files below a folder for `varnel-cli check`, as a linter
// walks a repository: depth first, each folder's entries in byte order of
// their names, entering a subfolder when its entry comes up.
//
// Passed over without a word: ".git", ".hg", ".svn" and "node_modules"
// folders, and files the caller does not want (see Walk::wanted). Passed
// over and counted as skipped: what Git ignores (inside a work tree; asked
// of git, see git_listing.h), what an exclude glob matches, and symbolic
// links, which a walk never follows (no loops, nothing outside the tree).
// A folder that cannot be listed is reported, never passed over in silence.
//
//   walk::Options options;
//   options.excludes = {"*.min.json", "fixtures/"};
//   walk::walkTree("repo", options, [](std::string_view name) { return isConfig(name); }, sink);
//
// Touches no shared state. The sink is called on the calling thread only,
// in walk order, however many workers walk.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::walk {

struct Options {
  bool gitIgnores = true;             // false: read what Git ignores too
  std::vector<std::string> excludes;  // globs, see matchesExclude
  unsigned workers = 1;               // threads walking the root's entries; the sink sees the same
};

enum class Skip { ignored, excluded, link };

// What a walk reports, in walk order.
struct Sink {
  std::function<void(std::string path)> file;                         // a wanted file
  std::function<void(const std::string& path, Skip why)> skipped;     // a file or folder passed over
  std::function<void(const std::string& path, int error)> unlisted;  // a folder that could not be listed (errno)
};

// Walks `root` (a folder; given by the user, so a link to one is followed).
// Paths are `root` joined with the names below it. `wanted` sees each file's
// name.
void walkTree(const std::string& root, const Options& options, const std::function<bool(std::string_view)>& wanted,
              const Sink& sink);

// An exclude glob as fnmatch(3) reads it: one without a '/' is matched
// against every file's and folder's name, one with a '/' against the path
// below the root ("a trailing /" matches folders only, "a leading /" is
// the root itself). `relative` has no leading "./"; `folder` says what it is.
bool matchesExclude(const std::string& glob, std::string_view relative, bool folder);

}  // namespace varnel::walk

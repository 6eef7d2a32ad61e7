// What Git would not ignore in a folder of a work tree, asked of git itself:
// one `git ls-files --cached --others --exclude-standard -z` run in the
// folder, so .gitignore files, .git/info/exclude and the user's excludes
// file all count, exactly as Git reads them. Tracked files are listed even
// when a pattern matches them, as Git does.
//
// git runs from an argument vector, never a shell, with the folder as its
// working directory rather than as an argument, so no path can steer it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace varnel::walk {

class GitListing {
 public:
  // The listing of `folder`; nullopt when git is missing, the folder lies in
  // no work tree, or git fails.
  static std::optional<GitListing> of(const std::string& folder);

  // `relative` is a path below the folder, '/'-separated, no leading "./".
  bool listsFile(std::string_view relative) const { return files_.contains(std::string(relative)); }
  // True when some listed file lies below the subfolder `relative`.
  bool listsBelow(std::string_view relative) const { return folders_.contains(std::string(relative)); }

 private:
  std::unordered_set<std::string> files_, folders_;
};

}  // namespace varnel::walk

/*
 * pathGlobMatch removes a leading "./" from both the glob and the path. It then matches a glob
 * that has no "/" against the path's last element only, and any other glob against the whole path.
 * matchElements walks the glob and the path one slash-separated element at a time, using fnmatch
 * for each element and recursion to let "**" absorb any number of elements.
 */
#include "cli/path_glob.h"

#include <fnmatch.h>

#include <string>

namespace varnel::cli {

namespace {

// Element by element; "**" tries every number of elements it may take.
bool matchElements(std::string_view glob, std::string_view path) {
  const std::size_t slash = glob.find('/');
  const std::string_view head = glob.substr(0, slash);
  const std::string_view globRest = slash == std::string_view::npos ? std::string_view() : glob.substr(slash + 1);
  if (head == "**") {
    // A trailing "**" matches whatever remains, including nothing.
    if (slash == std::string_view::npos) return true;
    for (std::string_view rest = path;;) {
      if (matchElements(globRest, rest)) return true;
      const std::size_t next = rest.find('/');
      if (next == std::string_view::npos) return false;
      rest.remove_prefix(next + 1);
    }
  }
  const std::size_t pathSlash = path.find('/');
  const std::string element(path.substr(0, pathSlash));
  // With FNM_PERIOD, a leading "." must be matched explicitly, so "*" does not match ".env".
  if (::fnmatch(std::string(head).c_str(), element.c_str(), FNM_PERIOD) != 0) return false;
  if (slash == std::string_view::npos) return pathSlash == std::string_view::npos;
  return pathSlash != std::string_view::npos && matchElements(globRest, path.substr(pathSlash + 1));
}

}  // namespace

bool pathGlobMatch(std::string_view glob, std::string_view path) {
  if (glob.starts_with("./")) glob.remove_prefix(2);
  if (path.starts_with("./")) path.remove_prefix(2);
  if (glob.find('/') == std::string_view::npos) {
    const std::size_t last = path.rfind('/');
    // For example, "*.min.json" against "dist/app.min.json" is matched against "app.min.json"
    // alone.
    return matchElements(glob, last == std::string_view::npos ? path : path.substr(last + 1));
  }
  return matchElements(glob, path);
}

}  // namespace varnel::cli

/*
 * Finds built-in page files by request path with a binary search over the table, which is sorted
 * by path. Picks a media type by file-name suffix, and the first entry that matches wins.
 */
#include "shell/page/page_files.h"

#include <algorithm>
#include <array>
#include <utility>

namespace varnel::shell::page {

const File* find(std::string_view requestPath) {
  if (requestPath.starts_with('/')) requestPath.remove_prefix(1);
  // Once the leading slash is removed, "/" becomes "", so it also names index.html.
  if (requestPath.empty()) requestPath = "index.html";
  const auto all = files();
  const auto it = std::lower_bound(all.begin(), all.end(), requestPath,
                                   [](const File& f, std::string_view p) { return f.path < p; });
  return it != all.end() && it->path == requestPath ? &*it : nullptr;
}

std::string_view mimeType(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> types{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".css", "text/css"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".json", "application/json"},
      {".txt", "text/plain"},
  }};
  // ".json" does not end in ".js", so "data.json" matches only its own entry.
  for (const auto& [extension, type] : types) {
    if (path.ends_with(extension)) return type;
  }
  return "application/octet-stream";
}

}  // namespace varnel::shell::page

// Reading one configuration file from disk into a Document, as every import
// does: the absolute path, at most 16 MiB and one byte, and the document ID.
// Safe to call from any thread; no workspace state is touched.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/document.h"

namespace varnel::app {

// A path as a user types it: "~/" at its start stands for the home folder
// (from HOME, else the user database); any other path is returned as it is.
std::string homeExpanded(const std::string& path);

// The absolute, lexically cleaned form of `path` (relative paths are taken
// against the working folder); nullopt when it cannot be computed.
std::optional<std::string> absolutePath(std::string_view path);

// 16 lower-case hex digits: the first 8 bytes of the SHA-256 of the exact
// absolute path, so paths that differ only in letter case get IDs of their own.
std::string documentID(std::string_view absolutePath);

// Parses the file at an absolute path. A file that cannot be opened or read
// becomes the unreadable-file document with its "read" error. A document
// carries no ID: the workspace's record of the loaded file holds it.
config::Document readDocument(const std::string& absolutePath);

}  // namespace varnel::app

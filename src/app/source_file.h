// Reading one configuration file from disk into a Document, as every import
// does: the absolute path, at most 16 MiB and one byte, and the document ID.
// Safe to call from any thread; no workspace state is touched.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/byte_block.h"
#include "model/document.h"
#include "readers/parse.h"

namespace varnel::app {

// The absolute, lexically cleaned form of `path` (relative paths are taken
// against the working folder); nullopt when it cannot be computed.
std::optional<std::string> absolutePath(std::string_view path);

// 16 lower-case hex digits: the first 8 bytes of the SHA-256 of the exact
// absolute path, so paths that differ only in letter case get IDs of their own.
std::string documentID(std::string_view absolutePath);

// Parses the file at an absolute path, read as `options` say. A file that
// cannot be opened or read becomes the unreadable-file document with its
// "read" error. A document carries no ID: the workspace's record of the
// loaded file holds it.
config::Document readDocument(const std::string& absolutePath, const config::ParseOptions& options = {});

// Reads a stream to its end, at most 16 MiB and one byte, whatever it is
// (standard input named by the user may be a pipe or a terminal); nullopt
// when reading fails.
std::optional<config::ByteBlock> readStream(int fd);

// The document of bytes read from `path`, or the unreadable-file document
// when there are none.
config::Document documentOf(const std::string& path, std::optional<config::ByteBlock>&& bytes,
                            const config::ParseOptions& options);

}  // namespace varnel::app

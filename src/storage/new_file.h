// The new-file writer: the only way an output (a report, an example) reaches
// the disk. It writes to a file that it creates itself, so an existing file
// is never opened for writing, truncated or replaced, and a symbolic link at
// the destination is never followed. A file that was not written and flushed
// completely is deleted again.
//
//   if (storage::Error failure = storage::WriteNew("/home/me/report.html", bytes, loadedPaths)) ...
//
// Thread-safe: two calls racing for one new path cannot both succeed, since
// the creation itself is exclusive.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/settings.h"

namespace varnel::storage {

namespace newFileRefusal {
inline constexpr const char* sourceFile = "the destination is a source file; choose a new file";
inline constexpr const char* exists = "destination already exists; choose a new file name";
inline constexpr const char* cannotCreate = "cannot create destination";
inline constexpr const char* incomplete = "could not write complete output";
}  // namespace newFileRefusal

// Creates `destination` (made absolute and cleaned) with permission 0600,
// writes `bytes` with one write and flushes them to stable storage.
// Refusals, in order: the failure to make the destination absolute; a
// destination that is the same file as one of `sources` (also made absolute
// and cleaned; storage/file_identity.h) is sourceFile; an existing destination,
// a symbolic link included, is exists; any other failure to create it is
// cannotCreate. A failed or short write, or a failed flush, deletes the file
// and gives incomplete. A failure to close is returned with the system's
// reason, and the file stays.
Error WriteNew(std::string_view destination, std::string_view bytes, const std::vector<std::string>& sources);

// Hands one piece of an output on to the file.
using PieceWriter = std::function<void(std::string_view piece)>;

// The same rules for an output written as it is made, never held whole:
// once the file exists, `produce` is called with a writer and hands it each
// piece in turn. A piece the disk does not take whole makes the rest
// ignored, deletes the file and gives incomplete. When `produce` throws, the
// file is deleted and the exception passes on.
Error WriteNew(std::string_view destination, const std::vector<std::string>& sources,
               const std::function<void(const PieceWriter& write)>& produce);

}  // namespace varnel::storage

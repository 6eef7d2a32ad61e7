/*
 * Writes an output to a file that this code creates itself and never to one that already exists.
 * The destination and every source are first made absolute and cleaned, and a destination naming a
 * source is refused. The file is then created exclusively, and the bytes reach it through a
 * caller-supplied producer as a series of pieces. A failed write or flush deletes the file again,
 * and so does a throw from the producer, which is then passed on.
 */
#include "storage/new_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "storage/file_identity.h"

namespace varnel::storage {

namespace fs = std::filesystem;

namespace {

// The absolute, lexically cleaned path, without a trailing separator; the
// failure's text when the working folder cannot be read.
std::optional<std::string> absoluteCleaned(std::string_view path, std::string& failure) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(fs::path(path), ec);
  if (ec) {
    failure = "cannot make the destination a full path: " + ec.message();
    return std::nullopt;
  }
  std::string cleaned = absolute.lexically_normal().string();
  while (cleaned.size() > 1 && cleaned.back() == '/') cleaned.pop_back();
  return cleaned;
}

bool isSource(const std::string& destination, const std::vector<std::string>& sources) {
  FileSet files;
  for (const std::string& source : sources) {
    std::string ignored;
    // A source that cannot be made absolute is left out of the set rather than failing the whole
    // write.
    if (const std::optional<std::string> absolute = absoluteCleaned(source, ignored)) files.add(*absolute);
  }
  return files.contains(destination);
}

// One write of every byte; an interruption before anything was written is
// not a write and is tried again.
bool writeAll(int fd, std::string_view bytes) {
  ssize_t n;
  do {
    n = ::write(fd, bytes.data(), bytes.size());
  } while (n < 0 && errno == EINTR);
  // A short write counts as a failure and is not resumed.
  return n >= 0 && std::size_t(n) == bytes.size();
}

}  // namespace

Error WriteNew(std::string_view destination, std::string_view bytes, const std::vector<std::string>& sources) {
  // The view is captured without copying the bytes, which is enough because produce runs before
  // this call returns.
  return WriteNew(destination, sources, [bytes](const PieceWriter& write) { write(bytes); });
}

Error WriteNew(std::string_view destination, const std::vector<std::string>& sources,
               const std::function<void(const PieceWriter& write)>& produce) {
  std::string failure;
  const std::optional<std::string> path = absoluteCleaned(destination, failure);
  if (!path) return failure;
  if (isSource(*path, sources)) return newFileRefusal::sourceFile;

  // O_EXCL makes creation fail on any existing name, including a dangling link, and O_NOFOLLOW
  // keeps a link from being followed.
  const int fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno == EEXIST ? newFileRefusal::exists : newFileRefusal::cannotCreate;

  bool complete = true;
  try {
    // Once one piece fails, the && short-circuits, so no later piece is written.
    produce([&](std::string_view piece) { complete = complete && writeAll(fd, piece); });
  } catch (...) {
    ::close(fd);
    ::unlink(path->c_str());
    throw;
  }
  complete = complete && ::fsync(fd) == 0;
  const int closed = ::close(fd);
  // Taken at once, before unlink or string building can overwrite it.
  const int closeErrno = errno;
  if (!complete) {
    ::unlink(path->c_str());
    return newFileRefusal::incomplete;
  }
  // Unlike the cases above, the file is kept here.
  if (closed != 0) return "cannot close " + *path + ": " + std::strerror(closeErrno);
  return std::nullopt;
}

}  // namespace varnel::storage

#include "app/source_file.h"

#include <fcntl.h>
#include <nettle/sha2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>

#include "model/limits.h"
#include "model/messages.h"
#include "readers/parse.h"

namespace varnel::app {

namespace fs = std::filesystem;

std::optional<std::string> absolutePath(std::string_view path) {
  std::error_code ec;
  if (path.empty()) return std::nullopt;
  fs::path absolute = fs::absolute(fs::path(path), ec);
  if (ec) return std::nullopt;
  std::string cleaned = absolute.lexically_normal().string();
  while (cleaned.size() > 1 && cleaned.back() == '/') cleaned.pop_back();
  return cleaned;
}

std::string documentID(std::string_view absolute) {
  // Nettle rather than OpenSSL: a short-lived command line maps and
  // relocates all of a library it links, and libcrypto alone costs about
  // 3 MiB of resident memory there.
  sha256_ctx context;
  sha256_init(&context);
  sha256_update(&context, absolute.size(), reinterpret_cast<const std::uint8_t*>(absolute.data()));
  std::uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&context, sizeof digest, digest);
  static constexpr char hex[] = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 8; ++i) {
    id.push_back(hex[digest[i] >> 4]);
    id.push_back(hex[digest[i] & 0xF]);
  }
  return id;
}

namespace {

// Reads at most `limit` bytes from `fd`, sized from `sizeHint` (one byte
// more shows the end) and grown only when more comes; nullopt when reading
// fails.
std::optional<config::ByteBlock> readAtMost(int fd, std::size_t sizeHint, std::size_t limit) {
  config::ByteBlock data(std::min(limit, sizeHint + 1));
  while (data.size() < limit) {
    if (data.size() == data.capacity()) data.grow(std::min(limit, data.size() * 2));
    // A block may hold more than was asked for; the limit still holds.
    const std::size_t room = std::min(limit, data.capacity()) - data.size();
    const ssize_t n = ::read(fd, data.data() + data.size(), room);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    data.setSize(data.size() + std::size_t(n));
  }
  return data;
}

// Only regular files are read: a pipe or a device could block or never end.
std::optional<config::ByteBlock> readFile(const std::string& path, std::size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<config::ByteBlock> data;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) data = readAtMost(fd, std::size_t(info.st_size), limit);
  ::close(fd);
  return data;
}

config::Document unreadableDocument(const std::string& path, const config::ParseOptions& options) {
  config::Document doc;
  doc.Name = std::string(config::lastPathElement(path));
  doc.Path = path;
  doc.Format = options.format.empty() ? config::Format(path) : options.format;
  doc.Issue(config::Severity::error, config::Code::read, "", 0, config::Message::unreadable);
  return doc;
}

}  // namespace

config::Document readDocument(const std::string& path, const config::ParseOptions& options) {
  return documentOf(path, readFile(path, config::limits::fileBytes + 1), options);
}

std::optional<config::ByteBlock> readStream(int fd) {
  constexpr std::size_t firstBlock = 64 * 1024;
  return readAtMost(fd, firstBlock, config::limits::fileBytes + 1);
}

config::Document documentOf(const std::string& path, std::optional<config::ByteBlock>&& bytes,
                            const config::ParseOptions& options) {
  if (!bytes) return unreadableDocument(path, options);
  return config::ParseOwned(path, std::move(*bytes), options);
}

}  // namespace varnel::app

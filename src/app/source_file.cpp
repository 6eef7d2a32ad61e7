#include "app/source_file.h"

#include <fcntl.h>
#include <nettle/sha2.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "model/limits.h"
#include "model/messages.h"
#include "readers/parse.h"

namespace varnel::app {

namespace fs = std::filesystem;

namespace {

std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  const passwd* user = ::getpwuid(::getuid());
  return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

}  // namespace

std::string homeExpanded(const std::string& path) {
  if (!path.starts_with("~/")) return path;
  const std::string home = homeFolder();
  if (home.empty()) return path;
  return (fs::path(home) / path.substr(2)).string();
}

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

// Reads at most `limit` bytes; nullopt when the file cannot be opened or read.
// Only regular files are read: a pipe or a device could block or never end.
std::optional<config::ByteBlock> readAtMost(const std::string& path, std::size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  // Sized from the file's length (one byte more shows the end); grown only if
  // the file grows while it is read.
  config::ByteBlock data(std::min(limit, std::size_t(info.st_size) + 1));
  bool ok = true;
  while (data.size() < limit) {
    if (data.size() == data.capacity()) data.grow(std::min(limit, data.size() * 2));
    // A block may hold more than was asked for; the limit still holds.
    const std::size_t room = std::min(limit, data.capacity()) - data.size();
    const ssize_t n = ::read(fd, data.data() + data.size(), room);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    data.setSize(data.size() + std::size_t(n));
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return data;
}

config::Document unreadableDocument(const std::string& path) {
  config::Document doc;
  doc.Name = std::string(config::lastPathElement(path));
  doc.Path = path;
  doc.Format = config::Format(path);
  doc.Issue(config::Severity::error, config::Code::read, "", 0, config::Message::unreadable);
  return doc;
}

}  // namespace

config::Document readDocument(const std::string& path) {
  std::optional<config::ByteBlock> data = readAtMost(path, config::limits::fileBytes + 1);
  if (!data) return unreadableDocument(path);
  return config::ParseOwned(path, std::move(*data));
}

}  // namespace varnel::app

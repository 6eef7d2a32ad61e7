#include "cli/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace varnel::cli {

namespace {

[[noreturn]] void failed(int error) { throw OutputError(std::strerror(error != 0 ? error : EIO)); }

}  // namespace

// Large chunks go to the descriptor in one write(2) call each (more only
// when the kernel takes part), not through stdio's smaller buffer; whatever
// stdio holds goes first, so the order stays.
void writeOutput(std::string_view bytes) {
  errno = 0;
  if (std::fflush(stdout) != 0) failed(errno);
  while (!bytes.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) failed(errno);
    bytes.remove_prefix(std::size_t(written));
  }
}

void drainToOutput(std::string& out) {
  writeOutput(out);
  out.clear();
}

void finishOutput() {
  errno = 0;
  // The buffer may have failed earlier without a short count being seen.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) failed(errno);
}

}  // namespace varnel::cli

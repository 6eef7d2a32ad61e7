#include "cli/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace varnel::cli {

namespace {

[[noreturn]] void failed(int error) { throw OutputError(error != 0 ? error : EIO); }

}  // namespace

OutputError::OutputError(int error) : std::runtime_error(std::strerror(error)), error_(error) {}

bool OutputError::readerGone() const { return error_ == EPIPE; }

void endAsClosedPipe() {
  std::signal(SIGPIPE, SIG_DFL);
  std::raise(SIGPIPE);
  std::_Exit(128 + SIGPIPE);  // only if the signal could not end it
}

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

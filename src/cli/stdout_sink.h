// Where the commands' output goes: standard output, in the chunks the writer
// hands over, so a long listing is never held whole in memory. Each chunk
// goes to the descriptor in one write(2) call (more only when the kernel
// takes part of it), not through stdio's smaller buffer.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

namespace varnel::cli {

// Writes all of `bytes` to standard output; false when the descriptor
// refuses them.
inline bool writeToStdout(std::string_view bytes) {
  std::fflush(stdout);  // whatever stdio holds goes first
  while (!bytes.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(std::size_t(written));
  }
  return true;
}

// Writes `out` to standard output and empties it; a JsonWriter drain.
inline void flushToStdout(std::string& out) {
  writeToStdout(out);
  out.clear();
}

}  // namespace varnel::cli

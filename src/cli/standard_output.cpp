#include "cli/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace varnel::cli {

namespace {

[[noreturn]] void failed(int error) { throw OutputError(std::strerror(error != 0 ? error : EIO)); }

}  // namespace

void writeOutput(std::string_view bytes) {
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) failed(errno);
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

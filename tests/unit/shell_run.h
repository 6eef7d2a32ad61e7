// Runs a shell command line, as the command-line suites run varnel-cli, and
// reads its standard output and exit status.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace varnel::test {

struct CliRun {
  int status;  // the exit status; -1 when the command did not exit
  std::string out;
};

inline CliRun run(const std::string& line) {
  FILE* pipe = popen(line.c_str(), "r");
  std::string out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace varnel::test

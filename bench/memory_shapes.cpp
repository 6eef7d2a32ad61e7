// Peak memory of `varnel-cli inspect` on 16 MiB files whose cost grows with
// their number of lines rather than their bytes: blank lines, comment lines
// and one assignment repeated, as .env files, and one key repeated in an INI
// file. Each file is inspected in a child process, whose peak resident size
// the kernel reports. Prints the peak and its ratio to the input; exits 1
// when a ratio is above the bound of 16.
//
// usage: memory_shapes [VARNEL_CLI]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t inputBytes = 16 * 1024 * 1024;
constexpr double bound = 16;

struct Shape {
  const char* file;
  std::string line;
};

std::string repeated(const std::string& line) {
  std::string text;
  text.reserve(inputBytes);
  while (text.size() + line.size() <= inputBytes) text += line;
  return text;
}

// The child's peak resident size in KiB, or -1 when it could not run.
long peakKiB(const std::string& cli, const std::string& path) {
  std::fflush(stdout);  // the child must not write out what the parent buffered
  const pid_t child = fork();
  if (child == 0) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
    execl(cli.c_str(), cli.c_str(), "inspect", path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1) {
    return -1;
  }
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string cli = argc > 1 ? argv[1] : VARNEL_CLI;
  const std::vector<Shape> shapes = {
      {"blank.env", "\n"},
      {"comments.env", "#\n"},
      {"assignments.env", "K=1\n"},
      {"repeats.ini", "k=1\n"},
  };
  const auto dir = std::filesystem::temp_directory_path() / ("varnel-memory-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  bool over = false;
  for (const Shape& shape : shapes) {
    const std::string path = (dir / shape.file).string();
    const std::string text = repeated(shape.line);
    std::ofstream(path, std::ios::binary) << text;
    const long kib = peakKiB(cli, path);
    const double ratio = double(kib) * 1024 / double(text.size());
    std::printf("%-16s %8.1f MiB peak, %5.1fx the input\n", shape.file, double(kib) / 1024, ratio);
    over = over || kib < 0 || ratio > bound;
  }
  std::filesystem::remove_all(dir);
  return over ? 1 : 0;
}

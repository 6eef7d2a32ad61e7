/*
 * Lists the files Git does not ignore below a folder by running git ls-files with its output on a
 * pipe. The output is read whole before the child is reaped. Each NUL-separated path is then split
 * into a set of file paths and a set of every folder prefix that leads to them.
 */
#include "walk/git_listing.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

// Passed to the child so that git sees this program's environment.
extern char** environ;

namespace varnel::walk {

namespace {

// Everything `argv` prints on standard output, run in `folder` with standard
// input and standard error on /dev/null; nullopt when it cannot start or
// does not exit with 0.
std::optional<std::string> outputOf(const std::vector<std::string>& argv, const std::string& folder) {
  int pipe[2];
  // Both ends are close-on-exec; the dup2 onto standard output gives the child its own copy
  // without that flag, so only that copy survives the exec.
  if (::pipe2(pipe, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t child = 0;
  // posix_spawnp searches PATH for "git".
  const int started = ::posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  std::string out;
  if (started == 0) {
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      out.append(buffer, std::size_t(n));
    }
  }
  ::close(pipe[0]);
  if (started != 0) return std::nullopt;
  int status = 0;
  // Retried on EINTR so that the child is always reaped.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

}  // namespace

std::optional<GitListing> GitListing::of(const std::string& folder) {
  const std::optional<std::string> out =
      outputOf({"git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"}, folder);
  if (!out) return std::nullopt;
  GitListing listing;
  std::string_view rest = *out;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\0');
    const std::string_view file = rest.substr(0, end);
    // The last path may lack a terminating NUL, and npos then consumes the rest.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (file.empty()) continue;
    // "a/b/c.json" adds the folders "a" and "a/b".
    for (std::size_t slash = file.find('/'); slash != std::string_view::npos; slash = file.find('/', slash + 1)) {
      listing.folders_.emplace(file.substr(0, slash));
    }
    listing.files_.emplace(file);
  }
  return listing;
}

}  // namespace varnel::walk

// A forked child process for tests of calls that may block for ever, or
// that are killed part-way: the child runs a function and reports a text
// through a pipe; the parent reads it with a deadline, or kills the child.
// The destructor kills and reaps a child that is still running.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace varnel::test {

class ChildProcess {
 public:
  // `body` runs in the child; what it returns is written to the pipe.
  explicit ChildProcess(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    std::fflush(nullptr);  // or the child's exit may print the parent's pending output again
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      std::string text;
      try {
        text = body();
      } catch (...) {
        ::_exit(1);
      }
      for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += std::size_t(n);
      }
      ::_exit(0);
    }
    ::close(fds[1]);
    out_ = fds[0];
  }
  ~ChildProcess() {
    kill();
    if (out_ >= 0) ::close(out_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Everything the child wrote once it closed the pipe; nullopt when it is
  // still writing at the deadline.
  std::optional<std::string> output(std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    std::string text;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      pollfd p{out_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0) return std::nullopt;
      char buf[4096];
      const ssize_t n = ::read(out_, buf, sizeof buf);
      if (n <= 0) return text;
      text.append(buf, std::size_t(n));
    }
  }

  // SIGKILL and reap; nothing when the child already ended.
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  // Waits for the child to end by itself; its exit status, or -1.
  int wait() {
    int status = 0;
    if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

}  // namespace varnel::test

// The threads that run bound calls, the start-up hook and the close guard,
// so the GTK main thread never waits for the workspace. Each job gets a
// thread of its own; wait() returns once every job has ended.
//
// Thread-safe. A job that throws is ended quietly: the operations report
// their failures through their results.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

namespace varnel::shell::desktop {

class Workers {
 public:
  Workers() = default;
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;
  ~Workers() { wait(); }

  void run(std::function<void()> job);
  void wait();

 private:
  std::mutex mu_;
  std::condition_variable idle_;
  std::size_t running_ = 0;
};

}  // namespace varnel::shell::desktop

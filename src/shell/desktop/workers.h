// The threads that run bound calls, the start-up hook and the close guard,
// so the GTK main thread never waits for the workspace. A fixed number of
// threads take the jobs from one queue, in the order they were given: a
// flood of calls from the page costs queue entries, never threads.
//
//   Workers workers(4);
//   workers.run([] { ... });  // false once closed: the job is dropped unrun
//   workers.close();          // queued jobs dropped, running ones waited for
//
// Thread-safe. A job that throws is ended quietly: the operations report
// their failures through their results. Jobs must not call wait() or
// close(), which would wait for themselves.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace varnel::shell::desktop {

class Workers {
 public:
  // Starts `threads` threads (at least one).
  explicit Workers(std::size_t threads);
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;
  ~Workers() { close(); }

  // Queues a job; false, with the job destroyed unrun, once closed.
  bool run(std::function<void()> job);

  // Returns once every job given so far has ended.
  void wait();

  // Takes no more jobs, destroys the queued ones unrun on the calling
  // thread, waits for the running ones to end and joins every thread.
  // Calling it again does nothing.
  void close();

 private:
  void work();

  std::mutex mu_;
  std::condition_variable ready_;  // a job was queued, or the pool closed
  std::condition_variable idle_;   // nothing queued and nothing running
  std::deque<std::function<void()>> queue_;
  std::size_t running_ = 0;
  bool closed_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace varnel::shell::desktop

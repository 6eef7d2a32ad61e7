/*
 * Holds each reported path with the time its quiet period ends, pushing that time back on every
 * new report. touch starts the worker thread on its first report; run then hands each path whose
 * time has passed to reread_ with the lock released, and queues it again when reread_ answers
 * false. close marks the queue closed and stops the thread outside the lock.
 */
#include "app/settle_queue.h"

namespace varnel::app {

SettleQueue::~SettleQueue() { close(); }

void SettleQueue::close() {
  std::jthread running;
  {
    std::lock_guard lock(mu_);
    closed_ = true;
    // Moved out under the lock and joined after it, since run needs mu_ to see the stop and to
    // finish a reread.
    running = std::move(thread_);
  }
  if (running.joinable()) {
    running.request_stop();
    running.join();
  }
}

void SettleQueue::touch(const std::string& path) {
  {
    std::lock_guard lock(mu_);
    if (closed_) return;
    // With a 300 ms quiet period, reports at 0, 100 and 200 ms leave the path due at 500 ms.
    due_[path] = Clock::now() + quiet_;
    if (!thread_.joinable()) thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
  }
  changed_.notify_all();
}

std::string SettleQueue::settled(Clock::time_point now, Clock::time_point& wake) {
  wake = Clock::time_point::max();
  for (auto it = due_.begin(); it != due_.end(); ++it) {
    if (it->second <= now) {
      std::string path = it->first;
      due_.erase(it);
      return path;
    }
    wake = std::min(wake, it->second);
  }
  return {};
}

void SettleQueue::run(std::stop_token stop) {
  std::unique_lock lock(mu_);
  while (!stop.stop_requested()) {
    Clock::time_point wake;
    const std::string path = settled(Clock::now(), wake);
    if (path.empty()) {
      if (wake == Clock::time_point::max()) {
        changed_.wait(lock, stop, [&] { return !due_.empty(); });
      } else {
        // A predicate that is never true sleeps until wake or stop; a new report's end is now plus
        // quiet, never earlier.
        changed_.wait_until(lock, stop, wake, [] { return false; });
      }
      continue;
    }
    lock.unlock();
    const bool done = reread_(path);
    lock.lock();
    // A change reported while it was read is already due again.
    if (!done && !due_.contains(path)) due_[path] = Clock::now() + quiet_;
  }
}

}  // namespace varnel::app

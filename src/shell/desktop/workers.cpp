/*
 * A fixed set of threads, each running work(), takes jobs from one deque guarded by a mutex, in
 * the order they were queued. running_ counts the jobs that have been taken but have not ended;
 * wait() and close() use it, with the queue, to tell when the pool is idle. The threads use
 * `this`, so close() must end them before the object goes, as the destructor does.
 */
#include "shell/desktop/workers.h"

#include <algorithm>

namespace varnel::shell::desktop {

Workers::Workers(std::size_t threads) {
  threads_.reserve(std::max<std::size_t>(threads, 1));
  for (std::size_t i = 0; i < std::max<std::size_t>(threads, 1); ++i) threads_.emplace_back([this] { work(); });
}

bool Workers::run(std::function<void()> job) {
  {
    std::lock_guard lock(mu_);
    if (!closed_) {
      queue_.push_back(std::move(job));
      ready_.notify_one();
      return true;
    }
  }
  return false;  // `job` goes here, outside the lock
}

void Workers::work() {
  std::unique_lock lock(mu_);
  while (true) {
    ready_.wait(lock, [this] { return closed_ || !queue_.empty(); });
    if (queue_.empty()) return;  // closed
    std::function<void()> job = std::move(queue_.front());
    queue_.pop_front();
    // The job is counted before the lock is released, so wait() never sees an empty queue and
    // nothing running while a job sits between the queue and its call.
    ++running_;
    lock.unlock();
    try {
      job();
    } catch (...) {
    }
    job = nullptr;  // its captures go before the job counts as ended
    lock.lock();
    if (--running_ == 0 && queue_.empty()) idle_.notify_all();
  }
}

void Workers::wait() {
  std::unique_lock lock(mu_);
  idle_.wait(lock, [this] { return running_ == 0 && queue_.empty(); });
}

void Workers::close() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mu_);
    if (closed_) return;
    closed_ = true;
    dropped.swap(queue_);
    ready_.notify_all();
    if (running_ == 0) idle_.notify_all();
  }
  dropped.clear();
  for (std::thread& t : threads_) t.join();
}

}  // namespace varnel::shell::desktop

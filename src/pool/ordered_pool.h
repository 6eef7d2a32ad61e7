// A pool of workers that computes one result per input and hands the
// results over in input order, as if one worker had done it all:
//
//   runInOrder<Report>(paths.size(), jobs,
//                      [&](std::size_t i) { return checkFile(paths[i]); },   // on a worker
//                      [&](Report&& r) { print(r); });                       // on the caller, in order
//
// Inputs go out in short runs of consecutive ones, at most two runs a worker
// ahead of the one the caller waits for, so memory holds a few results
// whatever the number of inputs: an input is read, worked on and dropped
// while later ones are still to come.
// With one worker everything runs on the calling thread.
//
// What `work` throws is rethrown to the caller at that input's turn; what
// `take` throws stops the workers and passes on. Either way every thread is
// joined before runInOrder returns.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <thread>
#include <vector>

namespace varnel::pool {

// The machine's cores, at least 1.
inline unsigned cores() { return std::max(1u, std::thread::hardware_concurrency()); }

// Inputs are handed out in runs of consecutive ones, so that a worker
// meets the others once a run rather than once an input.
inline std::size_t runLength(std::size_t count, unsigned workers) {
  return std::clamp<std::size_t>(count / (std::size_t(workers) * 8), 1, 64);
}

template <typename Result>
class OrderedPool {
 public:
  OrderedPool(std::size_t count, unsigned workers, std::function<Result(std::size_t)> work)
      : count_(count),
        run_(runLength(count, workers)),
        window_(std::size_t(workers) * 2),
        work_(std::move(work)),
        slots_(window_) {
    for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { serve(); });
  }
  ~OrderedPool() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    room_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  OrderedPool(const OrderedPool&) = delete;
  OrderedPool& operator=(const OrderedPool&) = delete;

  // The result of the next input, those before it having been taken.
  Result take() {
    while (taken_ == current_.size()) {
      if (pending_) std::rethrow_exception(std::exchange(pending_, nullptr));
      nextRun();
    }
    return std::move(current_[taken_++]);
  }

 private:
  struct Slot {
    bool done = false;
    std::vector<Result> results;
    std::exception_ptr failure;  // the input after the last result failed
  };

  void nextRun() {
    std::unique_lock lock(mutex_);
    Slot& slot = slots_[delivered_ % window_];
    ready_.wait(lock, [&] { return slot.done; });
    Slot got = std::exchange(slot, Slot{});
    ++delivered_;
    lock.unlock();
    room_.notify_one();
    current_ = std::move(got.results);
    taken_ = 0;
    pending_ = got.failure;
  }

  void serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      // A run is claimed only when its slot is free: the window bound.
      room_.wait(lock, [&] { return stopping_ || claimed_ * run_ >= count_ || claimed_ < delivered_ + window_; });
      if (stopping_ || claimed_ * run_ >= count_) return;
      const std::size_t run = claimed_++;
      lock.unlock();
      Slot done{true, {}, nullptr};
      const std::size_t end = std::min(count_, (run + 1) * run_);
      try {
        for (std::size_t i = run * run_; i < end; ++i) done.results.push_back(work_(i));
      } catch (...) {
        done.failure = std::current_exception();
      }
      lock.lock();
      slots_[run % window_] = std::move(done);
      ready_.notify_one();
    }
  }

  const std::size_t count_, run_, window_;
  const std::function<Result(std::size_t)> work_;
  std::mutex mutex_;
  std::condition_variable ready_, room_;  // a run is done; a slot is free
  std::vector<Slot> slots_;               // run r waits in slot r % window
  std::size_t claimed_ = 0, delivered_ = 0;
  bool stopping_ = false;
  std::vector<Result> current_;  // the run being taken, on the caller's side
  std::size_t taken_ = 0;
  std::exception_ptr pending_;   // thrown once current_ is taken
  std::vector<std::thread> threads_;  // last: started once the rest is ready
};

template <typename Result>
void runInOrder(std::size_t count, unsigned workers, const std::function<Result(std::size_t)>& work,
                const std::function<void(Result&&)>& take) {
  if (workers <= 1 || count <= 1) {
    for (std::size_t i = 0; i < count; ++i) take(work(i));
    return;
  }
  OrderedPool<Result> pool(count, std::min<std::size_t>(workers, count), work);
  for (std::size_t i = 0; i < count; ++i) take(pool.take());
}

}  // namespace varnel::pool

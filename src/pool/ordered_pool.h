// A pool of workers that computes one result per input and hands the
// results over in input order, as if one worker had done it all:
//
//   runInOrder<Report>(paths.size(), jobs,
//                      [&](std::size_t i) { return checkFile(paths[i]); },   // on a worker
//                      [&](Report&& r) { print(r); });                       // on the caller, in order
//
// At most `window` results are computed ahead of the one the caller waits
// for, so memory holds a few results whatever the number of inputs: an
// input is read, worked on and dropped while later ones are still to come.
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

template <typename Result>
class OrderedPool {
 public:
  OrderedPool(std::size_t count, unsigned workers, std::function<Result(std::size_t)> work)
      : count_(count), window_(std::size_t(workers) * 2), work_(std::move(work)), slots_(window_) {
    for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { serve(); });
  }
  ~OrderedPool() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  OrderedPool(const OrderedPool&) = delete;
  OrderedPool& operator=(const OrderedPool&) = delete;

  // The result of input `next`, the inputs before it having been taken.
  Result take() {
    std::unique_lock lock(mutex_);
    Slot& slot = slots_[delivered_ % window_];
    changed_.wait(lock, [&] { return slot.result.has_value() || slot.failure; });
    const std::exception_ptr failure = std::exchange(slot.failure, nullptr);
    std::optional<Result> result = std::exchange(slot.result, std::nullopt);
    ++delivered_;
    lock.unlock();
    changed_.notify_all();
    if (failure) std::rethrow_exception(failure);
    return std::move(*result);
  }

 private:
  struct Slot {
    std::optional<Result> result;
    std::exception_ptr failure;
  };

  void serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      // An input is claimed only when its slot is free: the window bound.
      changed_.wait(lock, [&] { return stopping_ || claimed_ >= count_ || claimed_ < delivered_ + window_; });
      if (stopping_ || claimed_ >= count_) return;
      const std::size_t index = claimed_++;
      lock.unlock();
      Slot done;
      try {
        done.result.emplace(work_(index));
      } catch (...) {
        done.failure = std::current_exception();
      }
      lock.lock();
      slots_[index % window_] = std::move(done);
      changed_.notify_all();
    }
  }

  const std::size_t count_, window_;
  const std::function<Result(std::size_t)> work_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Slot> slots_;  // input i waits in slot i % window
  std::size_t claimed_ = 0, delivered_ = 0;
  bool stopping_ = false;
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

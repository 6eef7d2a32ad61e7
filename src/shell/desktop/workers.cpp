#include "shell/desktop/workers.h"

#include <thread>

namespace varnel::shell::desktop {

void Workers::run(std::function<void()> job) {
  {
    std::lock_guard lock(mu_);
    ++running_;
  }
  std::thread([this, job = std::move(job)]() mutable {
    try {
      job();
    } catch (...) {
    }
    job = nullptr;  // its captures go before wait() can return
    // The last touch of this object: wait() may return and destroy it as
    // soon as the lock is released.
    std::lock_guard lock(mu_);
    if (--running_ == 0) idle_.notify_all();
  }).detach();
}

void Workers::wait() {
  std::unique_lock lock(mu_);
  idle_.wait(lock, [this] { return running_ == 0; });
}

}  // namespace varnel::shell::desktop

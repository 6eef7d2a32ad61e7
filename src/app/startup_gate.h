// A gate that opens once, when start-up has read the settings file. Calls
// that show or save preferences wait at it, so nothing is shown or saved from
// the defaults the file is about to replace.
//
// Thread-safe: any thread may wait while another opens it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace varnel::app {

class StartupGate {
 public:
  void open() {
    {
      std::lock_guard lock(mu_);
      open_ = true;
    }
    opened_.notify_all();
  }

  // True once the gate is open; false when `limit` passed first.
  bool await(std::chrono::milliseconds limit) const {
    std::unique_lock lock(mu_);
    return opened_.wait_for(lock, limit, [this] { return open_; });
  }

 private:
  mutable std::mutex mu_;
  mutable std::condition_variable opened_;
  bool open_ = false;
};

}  // namespace varnel::app

// A value that can be reached only under its reader-writer lock. read()
// gives shared, const access and write() exclusive access, each for as long
// as the returned guard lives; there is no other way in, so no caller can
// touch the value without the lock or change it under a shared one.
//
//   Guarded<State> state;
//   bool busy = state.read()->busy;     // shared, for this one statement
//   {
//     auto w = state.write();           // exclusive until w goes
//     w->busy = true;
//   }
//
// Thread-safe. Guards are not to be kept beyond the work they guard, and a
// thread must not ask for a second guard while it holds one.
#pragma once

#include <mutex>
#include <shared_mutex>
#include <utility>

namespace varnel::app {

template <typename T>
class Guarded {
 public:
  template <typename Lock, typename Value>
  class Access {
   public:
    Access(std::shared_mutex& mu, Value& value) : lock_(mu), value_(value) {}
    Value* operator->() const { return &value_; }
    Value& operator*() const { return value_; }

   private:
    Lock lock_;
    Value& value_;
  };

  using Reader = Access<std::shared_lock<std::shared_mutex>, const T>;
  using Writer = Access<std::unique_lock<std::shared_mutex>, T>;

  template <typename... Args>
  explicit Guarded(Args&&... args) : value_(std::forward<Args>(args)...) {}
  Guarded(const Guarded&) = delete;
  Guarded& operator=(const Guarded&) = delete;

  Reader read() const { return Reader(mu_, value_); }
  Writer write() { return Writer(mu_, value_); }

 private:
  mutable std::shared_mutex mu_;
  T value_;
};

}  // namespace varnel::app

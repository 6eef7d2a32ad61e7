// The busy mark of an import or a reload, cleared however the work ends, a
// reader's exception included. Only one such piece of work runs at a time.
#pragma once

#include "app/guarded.h"

namespace varnel::app {

template <typename State>
class BusyGuard {
 public:
  explicit BusyGuard(Guarded<State>& state) : state_(state) {}
  ~BusyGuard() { state_.write()->busy = false; }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

 private:
  Guarded<State>& state_;
};

}  // namespace varnel::app

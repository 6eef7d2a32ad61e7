#include "shell/web/event_hub.h"

#include <algorithm>

namespace varnel::shell::web {

std::uint64_t EventHub::publish(std::string name, std::string text) {
  std::lock_guard lock(mu_);
  Event event{++seq_, std::move(name), std::move(text)};
  if (listeners_.empty()) {
    kept_.push_back(std::move(event));
    if (kept_.size() > keptMax) kept_.pop_front();
  } else {
    for (const auto& l : listeners_) l->queue_.push_back(event);
  }
  wake_.notify_all();
  return seq_;
}

std::uint64_t EventHub::published() const {
  std::lock_guard lock(mu_);
  return seq_;
}

std::shared_ptr<EventHub::Listener> EventHub::listen() {
  std::lock_guard lock(mu_);
  auto listener = std::make_shared<Listener>();
  listener->queue_ = std::move(kept_);
  kept_.clear();
  listener->baseline_ = listener->queue_.empty() ? seq_ : listener->queue_.front().seq - 1;
  listeners_.push_back(listener);
  return listener;
}

void EventHub::leave(const std::shared_ptr<Listener>& listener) {
  std::lock_guard lock(mu_);
  std::erase(listeners_, listener);
  if (listeners_.empty()) {
    // Untaken events are newer than any kept one: they were published while
    // this listener was there.
    for (auto& e : listener->queue_) kept_.push_back(std::move(e));
    while (kept_.size() > keptMax) kept_.pop_front();
  }
  listener->queue_.clear();
}

std::optional<Event> EventHub::next(Listener& listener, std::chrono::milliseconds wait) {
  std::unique_lock lock(mu_);
  wake_.wait_for(lock, wait, [&] { return closed_ || !listener.queue_.empty(); });
  if (closed_ || listener.queue_.empty()) return std::nullopt;
  Event event = std::move(listener.queue_.front());
  listener.queue_.pop_front();
  return event;
}

void EventHub::close() {
  std::lock_guard lock(mu_);
  closed_ = true;
  wake_.notify_all();
}

bool EventHub::closed() const {
  std::lock_guard lock(mu_);
  return closed_;
}

}  // namespace varnel::shell::web

/*
 * One sequence counter, a list of events held before open() and a map of subscribers by id, all
 * under one mutex. publish either holds an event or hands it to each subscriber's Deliver while
 * the lock is still held.
 */
#include "shell/web/event_hub.h"

namespace varnel::shell::web {

std::uint64_t EventHub::publish(std::string name, std::string text) {
  std::lock_guard lock(mu_);
  // The counter moves on even when an event is held or reaches nobody, so published() counts every
  // event.
  const Event event{++seq_, std::move(name), std::move(text)};
  if (!open_) {
    held_.push_back(event);
  } else if (!closed_) {
    for (const auto& [id, deliver] : subscribers_) deliver(event);
  }
  return seq_;
}

std::uint64_t EventHub::published() const {
  std::lock_guard lock(mu_);
  return seq_;
}

void EventHub::open() {
  std::lock_guard lock(mu_);
  open_ = true;
}

EventHub::Subscription EventHub::subscribe(Deliver deliver) {
  std::lock_guard lock(mu_);
  Subscription subscription{++nextId_, seq_, {}};
  if (closed_) return subscription;
  subscription.held = std::move(held_);
  held_.clear();
  // The baseline sits just before the first held event. Held events 1 and 2 give baseline 0, so
  // the page takes both as new.
  if (!subscription.held.empty()) subscription.baseline = subscription.held.front().seq - 1;
  subscribers_.emplace(subscription.id, std::move(deliver));
  return subscription;
}

void EventHub::unsubscribe(std::uint64_t id) {
  std::lock_guard lock(mu_);
  subscribers_.erase(id);
}

std::size_t EventHub::subscribers() const {
  std::lock_guard lock(mu_);
  return subscribers_.size();
}

void EventHub::close() {
  std::lock_guard lock(mu_);
  closed_ = true;
  subscribers_.clear();
}

}  // namespace varnel::shell::web

// The events the backend pushes to the page ("progress", "notice", "drop"),
// held for the pages listening through server-sent events.
//
// Every event gets the next sequence number. An event published while no page
// listens is kept (the newest 1,000) and handed to the next listener, so a
// notice emitted at start-up is not lost before the page has subscribed; with
// listeners, each gets every event published after it subscribed. A call's
// reply carries published(), so the page can take the events a call emitted
// before it takes the call's result.
//
// Thread-safe. close() wakes every waiting listener for good.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace varnel::shell::web {

struct Event {
  std::uint64_t seq = 0;
  std::string name;
  std::string text;
};

class EventHub {
 public:
  class Listener;

  std::uint64_t publish(std::string name, std::string text);
  std::uint64_t published() const;

  std::shared_ptr<Listener> listen();
  // Events the listener had not taken go back to the kept ones when no other
  // listener remains.
  void leave(const std::shared_ptr<Listener>& listener);

  // The listener's next event; nothing when the wait ran out or the hub is
  // closed.
  std::optional<Event> next(Listener& listener, std::chrono::milliseconds wait);
  void close();
  bool closed() const;

 private:
  static constexpr std::size_t keptMax = 1000;

  mutable std::mutex mu_;
  std::condition_variable wake_;
  std::uint64_t seq_ = 0;
  bool closed_ = false;
  std::deque<Event> kept_;
  std::vector<std::shared_ptr<Listener>> listeners_;
};

class EventHub::Listener {
 public:
  // The sequence number of the last event before this listener's first.
  std::uint64_t baseline() const { return baseline_; }

 private:
  friend class EventHub;
  std::deque<Event> queue_;
  std::uint64_t baseline_ = 0;
};

}  // namespace varnel::shell::web

// The events the backend pushes to the page ("progress", "notice", "drop"),
// handed to the pages listening through server-sent events.
//
// Events are live: a subscriber gets every event published after it
// subscribed and none from before, and an event published while nobody
// listens reaches no page. The one exception is start-up: what is published
// before open() (the notice of an unusable settings file, emitted before the
// server takes connections) is held for the first subscriber alone, since no
// page could have listened yet.
//
// Every event gets the next sequence number. A call's reply carries
// published(), so the page can take the events a call emitted before it
// takes the call's result.
//
// Thread-safe. A subscriber's Deliver runs under the hub's lock, in the
// order of publishing: it must only hand the event on (for example post it
// to the subscriber's own thread), never block or call into the hub.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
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
  using Deliver = std::function<void(const Event&)>;

  struct Subscription {
    std::uint64_t id = 0;
    // The sequence number of the last event before this subscriber's first.
    std::uint64_t baseline = 0;
    // The events held from start-up, for the first subscriber only; they
    // come before anything handed to Deliver.
    std::vector<Event> held;
  };

  std::uint64_t publish(std::string name, std::string text);
  std::uint64_t published() const;

  // Ends start-up: from here on an event reaches only present subscribers.
  void open();

  Subscription subscribe(Deliver deliver);
  void unsubscribe(std::uint64_t id);
  std::size_t subscribers() const;

  // Drops every subscriber for good; later subscriptions get nothing.
  void close();

 private:
  mutable std::mutex mu_;
  std::uint64_t seq_ = 0;
  std::uint64_t nextId_ = 0;
  bool open_ = false;
  bool closed_ = false;
  std::vector<Event> held_;
  std::map<std::uint64_t, Deliver> subscribers_;
};

}  // namespace varnel::shell::web

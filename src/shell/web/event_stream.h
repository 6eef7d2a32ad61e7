// One page's server-sent event stream: the reply head, then a first message
// with the stream's baseline sequence number, then every event the hub
// hands it, each as one "data:" line of JSON ({name, seq, text}).
//
// The stream lives on the I/O thread and holds no thread while it waits.
// It reads from its socket all along, so a client that hangs up is noticed
// at once and leaves the hub; a client that stops reading is closed when a
// write outlasts the write deadline or its backlog of events fills.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <array>
#include <deque>
#include <memory>
#include <string>

#include "shell/web/event_hub.h"
#include "shell/web/server_limits.h"

namespace varnel::shell::web {

class EventStream : public std::enable_shared_from_this<EventStream> {
 public:
  // `head` is the reply's status line and header fields, ending in an
  // empty line.
  EventStream(boost::asio::ip::tcp::socket socket, EventHub& hub, const ServerLimits& limits, std::string head);

  void start();
  void close();

 private:
  void deliver(const Event& event);
  void send(std::string text);
  void writeNext();
  void watch();
  void keepAlive();

  boost::asio::ip::tcp::socket socket_;
  EventHub& hub_;
  const ServerLimits& limits_;
  std::string head_;
  std::uint64_t subscription_ = 0;
  std::deque<std::string> outgoing_;
  bool writing_ = false;
  bool closed_ = false;
  boost::asio::steady_timer writeTimer_;
  boost::asio::steady_timer quietTimer_;
  std::array<char, 256> ignored_{};
};

}  // namespace varnel::shell::web

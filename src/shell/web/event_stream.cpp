/*
 * Turns one socket into a server-sent event stream. start() subscribes to the hub and queues the
 * head, the baseline message and any held events; it then starts a read that only watches for a
 * hang-up, and a keep-alive timer. Messages wait in a deque and are written one at a time, each
 * write under its own timer. The object must be owned by a shared_ptr before start() is called.
 */
#include "shell/web/event_stream.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <nlohmann/json.hpp>

namespace varnel::shell::web {

namespace asio = boost::asio;
using Json = nlohmann::json;

namespace {

std::string message(const Json& data) {
  // The "replace" handler puts substitutes in place of invalid UTF-8 in names or texts instead of
  // throwing.
  return "data: " + data.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n\n";
}

std::string message(const Event& event) {
  return message(Json{{"seq", event.seq}, {"name", event.name}, {"text", event.text}});
}

}  // namespace

EventStream::EventStream(asio::ip::tcp::socket socket, EventHub& hub, const ServerLimits& limits, std::string head)
    : socket_(std::move(socket)),
      hub_(hub),
      limits_(limits),
      head_(std::move(head)),
      writeTimer_(socket_.get_executor()),
      quietTimer_(socket_.get_executor()) {}

void EventStream::start() {
  auto executor = socket_.get_executor();
  // The hub calls this under its lock, so it only posts the event. The weak pointer lets a stream
  // that has already been destroyed skip it.
  auto subscription = hub_.subscribe([weak = weak_from_this(), executor](const Event& event) {
    asio::post(executor, [weak, event] {
      if (auto self = weak.lock()) self->deliver(event);
    });
  });
  subscription_ = subscription.id;
  // retry asks the browser's EventSource to wait 1000 ms before it reconnects.
  send(std::move(head_) + "retry: 1000\n" + message(Json{{"seq", subscription.baseline}}));
  for (const Event& event : subscription.held) deliver(event);
  watch();
  keepAlive();
}

void EventStream::close() {
  if (closed_) return;
  closed_ = true;
  hub_.unsubscribe(subscription_);
  writeTimer_.cancel();
  quietTimer_.cancel();
  boost::system::error_code ignored;
  socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  socket_.close(ignored);
}

void EventStream::deliver(const Event& event) { send(message(event)); }

void EventStream::send(std::string text) {
  if (closed_) return;
  // A full backlog means the client is not reading, so the stream closes instead of growing.
  if (outgoing_.size() >= limits_.streamBacklog) return close();
  outgoing_.push_back(std::move(text));
  if (!writing_) writeNext();
}

void EventStream::writeNext() {
  if (closed_ || outgoing_.empty()) return;
  writing_ = true;
  writeTimer_.expires_after(limits_.writeDeadline);
  writeTimer_.async_wait([self = shared_from_this()](boost::system::error_code error) {
    if (!error) self->close();
  });
  // The front string stays in the deque until its write completes, so the buffer stays valid. A
  // cancelled write timer completes with an error and closes nothing.
  asio::async_write(socket_, asio::buffer(outgoing_.front()),
                    [self = shared_from_this()](boost::system::error_code error, std::size_t) {
                      self->writing_ = false;
                      self->writeTimer_.cancel();
                      if (error || self->closed_) return self->close();
                      self->outgoing_.pop_front();
                      self->writeNext();
                    });
}

// The client has nothing more to say on this connection: any byte, the end
// of the stream or an error means it is gone.
void EventStream::watch() {
  socket_.async_read_some(asio::buffer(ignored_),
                          [self = shared_from_this()](boost::system::error_code, std::size_t) { self->close(); });
}

void EventStream::keepAlive() {
  quietTimer_.expires_after(limits_.streamKeepAlive);
  quietTimer_.async_wait([self = shared_from_this()](boost::system::error_code error) {
    if (error || self->closed_) return;
    // A comment line that the page ignores, sent only when nothing is queued.
    if (self->outgoing_.empty()) self->send(": keep-alive\n\n");
    self->keepAlive();
  });
}

}  // namespace varnel::shell::web

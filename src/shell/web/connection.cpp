/*
 * Runs each request as a chain of asynchronous steps on the stream's executor: readHead, onHead,
 * an optional 100 Continue, readBody, onBody, the caller's Handle, and then write. After write,
 * the chain either loops back to readHead or calls finish. Each pending handler holds a shared_ptr
 * to the Connection, so the Connection lives until the last handler has run. Once close, finish or
 * a take-over has set closed_, any later step does nothing.
 */
#include "shell/web/connection.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

namespace varnel::shell::web {

namespace beast = boost::beast;
namespace http = beast::http;

namespace {

// Beast reports a head that is too large with either error, depending on whether the parser's
// limit or the buffer fills first.
bool headTooLarge(beast::error_code error) {
  return error == http::error::header_limit || error == http::error::buffer_overflow;
}

}  // namespace

Response textReply(http::status status, std::string text) {
  // 11 is Beast's number for HTTP/1.1.
  Response response(status, 11);
  response.set(http::field::content_type, "text/plain; charset=utf-8");
  response.body() = std::move(text);
  return response;
}

Connection::Connection(boost::asio::ip::tcp::socket socket, const ServerLimits& limits, Screen screen)
    // The buffer holds a whole head, as the parser needs it, and a little
    // of what follows.
    : stream_(std::move(socket)), limits_(limits), screen_(std::move(screen)), buffer_(limits.headerBytes + 4096) {}

void Connection::start() { readHead(); }

void Connection::close() {
  if (closed_) return;
  closed_ = true;
  beast::error_code ignored;
  stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
  stream_.close();
}

void Connection::readHead() {
  if (closed_) return;
  waitingSince_ = std::chrono::steady_clock::now();
  // A Beast parser reads a single message, so each request gets a new parser and its limits are
  // set again.
  parser_.emplace();
  parser_->header_limit(limits_.headerBytes);
  parser_->body_limit(limits_.bodyBytes);
  // The deadline is set here and keeps running while the body is read, so the head and the body
  // share one deadline.
  stream_.expires_after(limits_.requestDeadline);
  http::async_read_header(stream_, buffer_, *parser_,
                          [self = shared_from_this()](beast::error_code error, std::size_t) { self->onHead(error); });
}

void Connection::onHead(beast::error_code error) {
  if (closed_) return;
  // Refusals are written with keepOpen false. The connection then closes after the reply, and the
  // unread body is never parsed as the next request.
  if (headTooLarge(error)) {
    return write(textReply(http::status::request_header_fields_too_large, "request head too large"), false);
  }
  // A declared length over the cap is known with the head.
  if (error == http::error::body_limit) {
    return write(textReply(http::status::payload_too_large, "request body too large"), false);
  }
  if (error) return close();
  const RequestHead& head = parser_->get();
  if (static_cast<std::size_t>(std::distance(head.begin(), head.end())) > limits_.headerFields) {
    return write(textReply(http::status::request_header_fields_too_large, "too many header fields"), false);
  }
  Screening screening = screen_(head);
  if (auto* refusal = std::get_if<Response>(&screening)) return write(std::move(*refusal), false);
  if (auto* takeOver = std::get_if<TakeOver>(&screening)) {
    // The connection is marked done before the socket is given away, so no later step touches the
    // socket. The deadline is cleared so that the stream's timer cannot act on a socket that now
    // has a new owner.
    closed_ = true;
    stream_.expires_never();
    return (*takeOver)(stream_.release_socket());
  }
  Handle handle = std::move(std::get<Handle>(screening));
  if (beast::iequals(head[http::field::expect], "100-continue")) return sendContinue(std::move(handle));
  readBody(std::move(handle));
}

// A client that asks first sends its body only once told to go on.
void Connection::sendContinue(Handle handle) {
  static constexpr std::string_view goOn = "HTTP/1.1 100 Continue\r\n\r\n";
  boost::asio::async_write(stream_, boost::asio::buffer(goOn.data(), goOn.size()),
                           [self = shared_from_this(), handle = std::move(handle)](beast::error_code error,
                                                                                  std::size_t) mutable {
                             if (error) return self->close();
                             self->readBody(std::move(handle));
                           });
}

void Connection::readBody(Handle handle) {
  http::async_read(stream_, buffer_, *parser_,
                   [self = shared_from_this(), handle = std::move(handle)](beast::error_code error,
                                                                          std::size_t) mutable {
                     self->onBody(error, std::move(handle));
                   });
}

void Connection::onBody(beast::error_code error, Handle handle) {
  if (closed_) return;
  if (error == http::error::body_limit) {
    return write(textReply(http::status::payload_too_large, "request body too large"), false);
  }
  if (error) return close();
  // The deadline is dropped while the handler runs, so a slow call is not cut off. waiting()
  // reports false until the reply is written.
  handling_ = true;
  stream_.expires_never();
  Request request = parser_->release();
  // Read before the request is moved into the handler.
  const bool keepOpen = request.keep_alive();
  handle(std::move(request), [self = shared_from_this(), keepOpen](Response response) {
    auto executor = self->stream_.get_executor();
    // The Reply may be called on any thread, so the write is posted back to the stream's executor.
    // The captured self keeps the connection alive until the write runs.
    boost::asio::post(executor, [self = std::move(self), keepOpen, response = std::move(response)]() mutable {
      self->write(std::move(response), keepOpen);
    });
  });
}

void Connection::write(Response response, bool keepOpen) {
  if (closed_) return;
  handling_ = false;
  waitingSince_ = std::chrono::steady_clock::now();
  response.keep_alive(keepOpen);
  response.prepare_payload();
  // Kept in a member because async_write reads from the response until its handler runs.
  response_ = std::make_shared<Response>(std::move(response));
  stream_.expires_after(limits_.writeDeadline);
  http::async_write(stream_, *response_, [self = shared_from_this(), keepOpen](beast::error_code error, std::size_t) {
    self->response_.reset();
    if (error || !keepOpen) return self->finish();
    self->readHead();
  });
}

// Closes after a last reply; what the client still sends is not read.
void Connection::finish() {
  if (closed_) return;
  closed_ = true;
  beast::error_code ignored;
  // Unlike close(), this shuts only the sending side.
  stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
  stream_.close();
}

}  // namespace varnel::shell::web

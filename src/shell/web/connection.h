// One HTTP/1.1 client connection of the loopback server: it reads requests
// under the server's limits and writes the replies, and knows nothing of
// what the requests mean.
//
// For each request the head is read first, capped in bytes and in fields;
// the screen function then refuses the request, lets the body be read and
// handled, or takes the socket over (an event stream). A refused request's
// body is never read and its connection closes after the reply. Head and
// body must arrive within the request deadline, counted from the moment the
// connection is ready for the request, so a client that trickles bytes or
// says nothing is closed.
//
// Everything but a Reply runs on the I/O thread of the connection's
// executor; a Reply may be called from any thread, once.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "shell/web/server_limits.h"

namespace varnel::shell::web {

using Request = boost::beast::http::request<boost::beast::http::string_body>;
using RequestHead = boost::beast::http::request_header<>;
using Response = boost::beast::http::response<boost::beast::http::string_body>;

// Sends the reply to the request being handled.
using Reply = std::function<void(Response)>;
// Handles a request whose body has been read.
using Handle = std::function<void(Request, Reply)>;
// Takes the connection's socket, after the head of its request.
using TakeOver = std::function<void(boost::asio::ip::tcp::socket)>;

// What to do with a request once its head is in: refuse it with this
// reply, read its body and handle it, or hand the socket over.
using Screening = std::variant<Response, Handle, TakeOver>;
using Screen = std::function<Screening(const RequestHead&)>;

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(boost::asio::ip::tcp::socket socket, const ServerLimits& limits, Screen screen);

  void start();
  void close();
  // False once closed or handed over.
  bool open() const { return !closed_; }

  // Waiting on its client (for a request to come, or for a reply to be
  // taken), as opposed to running a call; since when.
  bool waiting() const { return !closed_ && !handling_; }
  std::chrono::steady_clock::time_point waitingSince() const { return waitingSince_; }

 private:
  void readHead();
  void onHead(boost::beast::error_code error);
  void sendContinue(Handle handle);
  void readBody(Handle handle);
  void onBody(boost::beast::error_code error, Handle handle);
  void write(Response response, bool keepOpen);
  void finish();

  boost::beast::tcp_stream stream_;
  const ServerLimits& limits_;
  Screen screen_;
  boost::beast::flat_buffer buffer_;
  std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
  std::shared_ptr<Response> response_;
  bool handling_ = false;
  bool closed_ = false;
  std::chrono::steady_clock::time_point waitingSince_;
};

// A plain-text reply with the given status.
Response textReply(boost::beast::http::status status, std::string text);

}  // namespace varnel::shell::web

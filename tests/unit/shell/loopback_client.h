// Clients of the loopback server for its tests: a well-behaved one that sends
// a request and reads the reply, and a raw socket for the hostile ones (a
// head that never ends, a byte at a time, silence). Every read gives up
// after a few seconds, so a server that hangs fails its test instead of
// hanging it.
#pragma once

#include <poll.h>
#include <sys/socket.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace varnel::shell::web::test {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;
using Headers = std::vector<std::pair<std::string, std::string>>;

// A connected socket whose blocking reads end after `wait`.
inline tcp::socket connectTo(asio::io_context& io, int port, std::chrono::milliseconds wait = std::chrono::seconds(5)) {
  tcp::socket socket(io);
  socket.connect({asio::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(port)});
  const timeval timeout{static_cast<time_t>(wait.count() / 1000), static_cast<suseconds_t>(wait.count() % 1000 * 1000)};
  ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  return socket;
}

struct Reply {
  int status = 0;
  std::string body;
  http::fields headers;

  std::string header(const std::string& name) const {
    const auto field = headers.find(name);
    return field == headers.end() ? std::string() : std::string(field->value());
  }
};

// One request on a connection of its own. Host defaults to the server's own
// address; headers given here replace it.
class Client {
 public:
  explicit Client(int port) : port_(port) {}

  Reply send(http::verb method, const std::string& target, const Headers& headers = {},
             const std::string& body = {}) {
    tcp::socket socket = connectTo(io_, port_);
    http::request<http::string_body> request(method, target, 11);
    request.set(http::field::host, "127.0.0.1:" + std::to_string(port_));
    for (const auto& [name, value] : headers) request.set(name, value);
    if (method == http::verb::post) {
      request.set(http::field::content_type, "application/json");
      request.body() = body;
    }
    request.keep_alive(false);
    request.prepare_payload();
    http::write(socket, request);
    return receive(socket);
  }

  Reply get(const std::string& target, const Headers& headers = {}) { return send(http::verb::get, target, headers); }
  Reply post(const std::string& target, const std::string& body, const Headers& headers = {}) {
    return send(http::verb::post, target, headers, body);
  }

  static Reply receive(tcp::socket& socket) {
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> response;
    boost::beast::error_code error;
    http::read(socket, buffer, response, error);
    if (error) return {};
    return {static_cast<int>(response.result_int()), response.body(), response.base()};
  }

 private:
  int port_;
  asio::io_context io_;
};

// A raw connection for clients that do not play by the rules.
class RawClient {
 public:
  explicit RawClient(int port) : socket_(connectTo(io_, port)) {}

  // False once the server has closed the connection.
  bool send(const std::string& bytes) {
    boost::system::error_code error;
    asio::write(socket_, asio::buffer(bytes), error);
    return !error;
  }

  // Whether the server ends the connection within `wait`, keeping whatever
  // it sends before.
  bool closedWithin(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
      const Read read = readSome(deadline);
      if (read != Read::data) return read == Read::closed;
    }
  }

  // Reads until `text` has arrived; false when it does not within `wait`.
  bool await(const std::string& text, std::chrono::milliseconds wait = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (received_.find(text) == std::string::npos) {
      if (readSome(deadline) != Read::data) return false;
    }
    return true;
  }

  const std::string& received() const { return received_; }
  void close() { socket_.close(); }

 private:
  enum class Read { data, closed, timedOut };

  Read readSome(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd fd{socket_.native_handle(), POLLIN, 0};
    if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0) return Read::timedOut;
    char chunk[4096];
    const ssize_t n = ::recv(socket_.native_handle(), chunk, sizeof chunk, 0);
    if (n <= 0) return Read::closed;
    received_.append(chunk, static_cast<std::size_t>(n));
    return Read::data;
  }

  asio::io_context io_;
  tcp::socket socket_;
  std::string received_;
};

}  // namespace varnel::shell::web::test

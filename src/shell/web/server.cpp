/*
 * Serves varnel-web's HTTP on one asio I/O thread and a pool of call workers. accept passes each
 * socket to admit, which keeps the connection cap and starts a Connection that checks each request
 * head with screen. screen either refuses the request, returns a Handle that gets the body, or
 * returns a TakeOver that turns the socket into an event stream. Calls and test routes go through
 * work to the pool and are counted for finish; stop posts shutdown to the I/O thread.
 */
#include "shell/web/server.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "app/bindings.h"
#include "shell/page/page_files.h"
#include "shell/web/access.h"
#include "shell/web/connection.h"
#include "shell/web/event_hub.h"
#include "shell/web/event_stream.h"
#include "shell/web/request_target.h"
#include "shell/web/routes.h"

namespace varnel::shell::web {

namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;
using Json = nlohmann::json;

constexpr const char* jsonType = "application/json; charset=utf-8";

// Invalid UTF-8 is replaced instead of thrown, so odd text still serialises rather than failing
// the reply.
std::string jsonText(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Every reply built here, refusals included, gets the page's Content-Security-Policy and no-store.
Response decorated(Response response) {
  response.set("Content-Security-Policy", page::contentSecurityPolicy);
  response.set(http::field::cache_control, "no-store");
  return response;
}

Response refusal(http::status status, std::string text) { return decorated(textReply(status, std::move(text))); }

Response reply(http::status status, std::string body, std::string_view type) {
  Response response(status, 11);
  response.set(http::field::content_type, type);
  response.body() = std::move(body);
  return decorated(std::move(response));
}

Response noContent() {
  Response response(http::status::no_content, 11);
  return decorated(std::move(response));
}

std::string contentType(std::string_view path) {
  std::string type(page::mimeType(path));
  // Only text types get a charset: "text/html" becomes "text/html; charset=utf-8", and any type
  // outside text/ is left bare.
  if (type.starts_with("text/")) type += "; charset=utf-8";
  return type;
}

std::string givenToken(const RequestHead& head, const RequestTarget& target) {
  // The header wins over the query, so a request that carries both is checked by its header alone.
  // The query form is there for event streams.
  const auto field = head.find("X-Varnel-Token");
  if (field != head.end()) return std::string(field->value());
  return target.param("token");
}

// The event stream is handed this head as raw text, so the headers that decorated adds to other
// replies are spelled out here by hand.
std::string streamHead() {
  return "HTTP/1.1 200 OK\r\n"
         "Content-Type: text/event-stream\r\n"
         "Cache-Control: no-store\r\n"
         "Content-Security-Policy: " +
         std::string(page::contentSecurityPolicy) +
         "\r\n"
         "Connection: close\r\n\r\n";
}

}  // namespace

struct Server::Impl {
  Impl(app::App& a, bool testMode, std::string t, ServerLimits l)
      : shell(hub, testMode), bindings(a), token(std::move(t)), limits(l), workers(l.callWorkers) {}

  // On the I/O thread.
  void accept();
  void admit(tcp::socket socket);
  Screening screen(const RequestHead& head);
  void openStream(tcp::socket socket);
  void shutdown();

  // On a worker.
  void work(Target target, Request request, Reply done);
  Response answer(const Target& target, const Request& request);
  Response call(const std::string& name, const Request& request);
  Response queueAnswers(const Request& request);
  Response listRequests();
  Response drop(const Request& request);

  EventHub hub;
  WebShell shell;
  app::Bindings bindings;
  std::string token;
  ServerLimits limits;
  int port = -1;
  std::atomic<bool> stopping = false;

  std::mutex callsMu;
  std::condition_variable callsDone;
  // The number of calls handed to the pool and not yet answered, guarded by callsMu. finish waits
  // on callsDone for it to reach zero.
  std::size_t callsRunning = 0;

  // Declared in this order so that the workers are joined first, while
  // the I/O context they post their replies to still exists.
  asio::io_context io{1};
  tcp::acceptor acceptor{io};
  asio::steady_timer acceptPause{io};
  std::vector<std::weak_ptr<Connection>> connections;
  std::vector<std::weak_ptr<EventStream>> streams;
  asio::thread_pool workers;
};

void Server::Impl::accept() {
  acceptor.async_accept([this](boost::system::error_code error, tcp::socket socket) {
    // A closed acceptor means shutdown has run, so returning here keeps a late completion from
    // arming another accept.
    if (!acceptor.is_open()) return;
    if (!error) {
      admit(std::move(socket));
      return accept();
    }
    // Out of descriptors or the like: try again shortly rather than spin.
    acceptPause.expires_after(std::chrono::milliseconds(50));
    acceptPause.async_wait([this](boost::system::error_code waitError) {
      if (!waitError) accept();
    });
  });
}

// At the cap, the connection that has waited longest on its client (idle,
// sending its request slowly, or not taking its reply) makes room: a slow or
// idle client can hold up no call. Only connections running a call stay.
void Server::Impl::admit(tcp::socket socket) {
  // Entries whose connection is gone or closed are dropped first, so the cap counts only live
  // ones.
  std::erase_if(connections, [](const auto& weak) {
    const auto c = weak.lock();
    return !c || !c->open();
  });
  if (connections.size() >= limits.connections) {
    std::shared_ptr<Connection> oldest;
    for (const auto& weak : connections) {
      const auto c = weak.lock();
      // Only connections waiting on their client can be chosen. The smallest waitingSince marks
      // the one that has waited longest.
      if (c && c->waiting() && (!oldest || c->waitingSince() < oldest->waitingSince())) oldest = c;
    }
    if (!oldest) return;  // every connection is in a call; this one is dropped
    oldest->close();
    std::erase_if(connections, [&](const auto& weak) { return weak.lock() == oldest; });
  }
  boost::system::error_code ignored;
  // Turns off Nagle batching so that small replies go out at once. A failure is ignored, and the
  // socket is used as it is.
  socket.set_option(tcp::no_delay(true), ignored);
  auto connection =
      std::make_shared<Connection>(std::move(socket), limits, [this](const RequestHead& head) { return screen(head); });
  connections.push_back(connection);
  connection->start();
}

Screening Server::Impl::screen(const RequestHead& head) {
  // Host is checked before routing and the token, so a request naming another host gets 403
  // whatever it asks for.
  if (!loopbackHost(head[http::field::host], port)) {
    return refusal(http::status::forbidden, "this server answers only at its loopback address");
  }
  const RequestTarget target = parseTarget(head.target());
  Target routed = route(head.method_string(), target.path, shell.testMode());
  // The token is compared only when the route needs one. A page or an unknown address reaches its
  // file or its 404 without it.
  if (needsToken(routed.route) && !sameToken(givenToken(head, target), token)) {
    return refusal(http::status::forbidden, "missing or wrong token");
  }
  switch (routed.route) {
    case Route::notFound: return refusal(http::status::not_found, "not found");
    case Route::page:
      // Pages are answered straight from the built-in files, without the worker pool, and the
      // request body is ignored.
      return Handle([path = std::move(routed.name)](Request, Reply done) {
        const page::File* file = page::find(path);
        if (file == nullptr) return done(refusal(http::status::not_found, "not found"));
        done(reply(http::status::ok, std::string(file->bytes), contentType(file->path)));
      });
    case Route::events:
      // The stream cap is checked against the hub's subscriber count while only the head is in,
      // before the socket is taken over.
      if (hub.subscribers() >= limits.streams) {
        return refusal(http::status::service_unavailable, "too many event streams are open");
      }
      return TakeOver([this](tcp::socket socket) { openStream(std::move(socket)); });
    default:
      return Handle([this, routed = std::move(routed)](Request request, Reply done) {
        work(routed, std::move(request), std::move(done));
      });
  }
}

void Server::Impl::openStream(tcp::socket socket) {
  std::erase_if(streams, [](const auto& weak) { return weak.expired(); });
  auto stream = std::make_shared<EventStream>(std::move(socket), hub, limits, streamHead());
  streams.push_back(stream);
  stream->start();
}

void Server::Impl::shutdown() {
  // The acceptor is closed first so that no new sockets arrive; then every connection, every
  // stream and the hub are closed. io.stop() makes run() return even while handlers are still
  // pending.
  boost::system::error_code ignored;
  acceptor.close(ignored);
  acceptPause.cancel();
  for (const auto& weak : connections) {
    if (const auto c = weak.lock()) c->close();
  }
  for (const auto& weak : streams) {
    if (const auto s = weak.lock()) s->close();
  }
  hub.close();
  io.stop();
}

void Server::Impl::work(Target target, Request request, Reply done) {
  {
    // The count goes up before the post, so a finish() called right after sees this call even if
    // no worker has picked it up yet.
    std::lock_guard lock(callsMu);
    ++callsRunning;
  }
  asio::post(workers, [this, target = std::move(target), request = std::move(request), done = std::move(done)] {
    try {
      // Any std::exception from answer becomes a 500 carrying its text, instead of escaping into
      // the pool.
      done(answer(target, request));
    } catch (const std::exception& e) {
      done(refusal(http::status::internal_server_error, e.what()));
    }
    {
      std::lock_guard lock(callsMu);
      --callsRunning;
    }
    callsDone.notify_all();
  });
}

Response Server::Impl::answer(const Target& target, const Request& request) {
  switch (target.route) {
    case Route::call: return call(target.name, request);
    case Route::testAnswers: return queueAnswers(request);
    case Route::testRequests: return listRequests();
    case Route::testDrop: return drop(request);
    default: return refusal(http::status::not_found, "not found");
  }
}

Response Server::Impl::call(const std::string& name, const Request& request) {
  const app::CallResult result = bindings.call(name, request.body());
  Response response = result.ok ? reply(http::status::ok, result.payload, jsonType)
                                : refusal(http::status::unprocessable_entity, result.payload);
  // This is read after bindings.call returns, so the count includes any events the call itself
  // published.
  response.set("X-Varnel-Events", std::to_string(hub.published()));
  if (shell.testMode()) response.set("X-Varnel-Pickers", "scripted");
  return response;
}

Response Server::Impl::queueAnswers(const Request& request) {
  try {
    // The body must be a JSON list. Parse errors and fields of the wrong type throw
    // Json::exception and give 400, but items queued before the bad one stay queued. A missing
    // field takes its empty default.
    for (const Json& item : Json::parse(request.body())) {
      shell.script()->queue({item.value("paths", std::vector<std::string>{}), item.value("label", std::string()),
                             item.value("error", std::string())});
    }
  } catch (const Json::exception&) {
    return refusal(http::status::bad_request, "answers must be a list of {paths, label, error}");
  }
  return noContent();
}

Response Server::Impl::listRequests() {
  Json list = Json::array();
  for (const auto& r : shell.script()->requests()) {
    list.push_back({{"kind", r.kind}, {"title", r.title}, {"detail", r.detail}});
  }
  return reply(http::status::ok, jsonText(list), jsonType);
}

Response Server::Impl::drop(const Request& request) {
  try {
    // The paths are parsed and then dumped again, so only a well-formed list of strings is
    // published as the drop event.
    const auto paths = Json::parse(request.body()).get<std::vector<std::string>>();
    hub.publish("drop", jsonText(paths));
  } catch (const Json::exception&) {
    return refusal(http::status::bad_request, "a drop must be a list of paths");
  }
  return noContent();
}

Server::Server(app::App& app, bool testMode) : Server(app, testMode, newToken()) {}

Server::Server(app::App& app, bool testMode, std::string token, ServerLimits limits)
    : impl_(std::make_unique<Impl>(app, testMode, std::move(token), limits)) {}

Server::~Server() {
  // stop() queues the shutdown; join then waits for calls still running on the workers before the
  // Impl is destroyed.
  stop();
  impl_->workers.join();
}

WebShell& Server::shell() { return impl_->shell; }

int Server::bind() {
  auto& acceptor = impl_->acceptor;
  boost::system::error_code error;
  // Port 0 lets the system pick a free port, which is read back from local_endpoint.
  const tcp::endpoint loopback(asio::ip::make_address_v4("127.0.0.1"), 0);
  acceptor.open(loopback.protocol(), error);
  if (!error) acceptor.bind(loopback, error);
  if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
  if (error) throw std::runtime_error("could not listen on 127.0.0.1");
  impl_->port = acceptor.local_endpoint().port();
  impl_->hub.open();
  return impl_->port;
}

void Server::run() {
  // The first accept must be armed before io.run(), or run would find no work and return at once.
  impl_->accept();
  impl_->io.run();
}

void Server::stop() {
  // exchange lets only the first caller post the shutdown. A stop() before run() leaves the
  // shutdown queued until run() starts the context.
  if (impl_->stopping.exchange(true)) return;
  asio::post(impl_->io, [impl = impl_.get()] { impl->shutdown(); });
}

bool Server::finish(std::chrono::milliseconds grace) {
  std::unique_lock lock(impl_->callsMu);
  return impl_->callsDone.wait_for(lock, grace, [&] { return impl_->callsRunning == 0; });
}

std::size_t Server::streams() const { return impl_->hub.subscribers(); }

int Server::port() const { return impl_->port; }

const std::string& Server::token() const { return impl_->token; }

std::string Server::address() const {
  return "http://127.0.0.1:" + std::to_string(impl_->port) + "/#token=" + impl_->token;
}

}  // namespace varnel::shell::web

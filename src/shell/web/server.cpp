#include "shell/web/server.h"

#include <httplib.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/bindings.h"
#include "shell/page/page_files.h"
#include "shell/web/access.h"
#include "shell/web/event_hub.h"
#include "shell/web/routes.h"

namespace varnel::shell::web {

namespace {

using Json = nlohmann::json;

constexpr std::size_t maxRequestBytes = 16 * 1024 * 1024;
constexpr std::size_t serverThreads = 12;  // event streams hold one each
constexpr auto keepAlive = std::chrono::seconds(15);
// An idle connection kept open holds a server thread, and stop() waits for
// it to time out; on loopback a connection per request costs nothing.
constexpr std::size_t requestsPerConnection = 1;
constexpr const char* plainText = "text/plain; charset=utf-8";
// cpp-httplib compresses a reply typed exactly "application/json" whenever
// the browser accepts Brotli, at Brotli's slowest quality: seconds for the
// megabytes an Inspect page of a large file carries, to save bytes on
// loopback, where they cost nothing. A type that names its charset is sent
// as it is.
constexpr const char* jsonType = "application/json; charset=utf-8";

std::string jsonText(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

void refuse(httplib::Response& res, int status, const std::string& text) {
  res.status = status;
  res.set_content(text, plainText);
}

std::string contentType(std::string_view path) {
  std::string type(page::mimeType(path));
  if (type.starts_with("text/")) type += "; charset=utf-8";
  return type;
}

std::string givenToken(const httplib::Request& req) {
  if (req.has_header("X-Varnel-Token")) return req.get_header_value("X-Varnel-Token");
  return req.get_param_value("token");
}

bool write(httplib::DataSink& sink, const std::string& text) { return sink.write(text.data(), text.size()); }

}  // namespace

struct Server::Impl {
  Impl(app::App& a, bool testMode, std::string t) : app(a), shell(hub, testMode), bindings(a), token(std::move(t)) {}

  void handle(const httplib::Request& req, httplib::Response& res);
  void page(const std::string& path, httplib::Response& res);
  void call(const std::string& name, const httplib::Request& req, httplib::Response& res);
  void events(httplib::Response& res);
  void queueAnswers(const httplib::Request& req, httplib::Response& res);
  void listRequests(httplib::Response& res);
  void drop(const httplib::Request& req, httplib::Response& res);

  app::App& app;
  EventHub hub;
  WebShell shell;
  app::Bindings bindings;
  std::string token;
  httplib::Server http;
  int port = -1;
};

void Server::Impl::handle(const httplib::Request& req, httplib::Response& res) {
  res.set_header("Content-Security-Policy", std::string(page::contentSecurityPolicy));
  res.set_header("Cache-Control", "no-store");
  if (!loopbackHost(req.get_header_value("Host"), port)) {
    return refuse(res, 403, "this server answers only at its loopback address");
  }
  const Target target = route(req.method, req.path, shell.testMode());
  if (needsToken(target.route) && !sameToken(givenToken(req), token)) {
    return refuse(res, 403, "missing or wrong token");
  }
  switch (target.route) {
    case Route::page: return page(target.name, res);
    case Route::call: return call(target.name, req, res);
    case Route::events: return events(res);
    case Route::testAnswers: return queueAnswers(req, res);
    case Route::testRequests: return listRequests(res);
    case Route::testDrop: return drop(req, res);
    case Route::notFound: break;
  }
  refuse(res, 404, "not found");
}

void Server::Impl::page(const std::string& path, httplib::Response& res) {
  const page::File* file = page::find(path);
  if (file == nullptr) return refuse(res, 404, "not found");
  res.set_content(file->bytes.data(), file->bytes.size(), contentType(file->path).c_str());
}

void Server::Impl::call(const std::string& name, const httplib::Request& req, httplib::Response& res) {
  const app::CallResult result = bindings.call(name, req.body);
  res.set_header("X-Varnel-Events", std::to_string(hub.published()));
  res.status = result.ok ? 200 : 422;
  res.set_content(result.payload, result.ok ? jsonType : plainText);
}

void Server::Impl::events(httplib::Response& res) {
  struct Stream {
    std::shared_ptr<EventHub::Listener> listener;
    bool started = false;
  };
  auto stream = std::make_shared<Stream>(Stream{hub.listen()});
  res.set_chunked_content_provider(
      "text/event-stream",
      [this, stream](std::size_t, httplib::DataSink& sink) {
        if (!stream->started) {
          stream->started = true;
          return write(sink, "retry: 1000\ndata: " + jsonText({{"seq", stream->listener->baseline()}}) + "\n\n");
        }
        const auto event = hub.next(*stream->listener, keepAlive);
        if (hub.closed()) {
          sink.done();
          return true;
        }
        if (!event) return write(sink, ": keep-alive\n\n");
        const Json data = {{"seq", event->seq}, {"name", event->name}, {"text", event->text}};
        return write(sink, "data: " + jsonText(data) + "\n\n");
      },
      [this, stream](bool) { hub.leave(stream->listener); });
}

void Server::Impl::queueAnswers(const httplib::Request& req, httplib::Response& res) {
  try {
    for (const Json& item : Json::parse(req.body)) {
      shell.script()->queue({item.value("paths", std::vector<std::string>{}), item.value("label", std::string()),
                             item.value("error", std::string())});
    }
  } catch (const Json::exception&) {
    return refuse(res, 400, "answers must be a list of {paths, label, error}");
  }
  res.status = 204;
}

void Server::Impl::listRequests(httplib::Response& res) {
  Json list = Json::array();
  for (const auto& r : shell.script()->requests()) {
    list.push_back({{"kind", r.kind}, {"title", r.title}, {"detail", r.detail}});
  }
  res.set_content(jsonText(list), jsonType);
}

void Server::Impl::drop(const httplib::Request& req, httplib::Response& res) {
  try {
    const auto paths = Json::parse(req.body).get<std::vector<std::string>>();
    hub.publish("drop", jsonText(paths));
  } catch (const Json::exception&) {
    return refuse(res, 400, "a drop must be a list of paths");
  }
  res.status = 204;
}

Server::Server(app::App& app, bool testMode) : Server(app, testMode, newToken()) {}

Server::Server(app::App& app, bool testMode, std::string token)
    : impl_(std::make_unique<Impl>(app, testMode, std::move(token))) {
  auto& http = impl_->http;
  http.new_task_queue = [] { return new httplib::ThreadPool(serverThreads); };
  http.set_payload_max_length(maxRequestBytes);
  http.set_keep_alive_max_count(requestsPerConnection);
  const auto handler = [impl = impl_.get()](const httplib::Request& req, httplib::Response& res) {
    impl->handle(req, res);
  };
  http.Get(".*", handler);
  http.Post(".*", handler);
}

Server::~Server() { stop(); }

WebShell& Server::shell() { return impl_->shell; }

int Server::bind() {
  impl_->port = impl_->http.bind_to_any_port("127.0.0.1");
  if (impl_->port <= 0) throw std::runtime_error("could not listen on 127.0.0.1");
  return impl_->port;
}

void Server::run() { impl_->http.listen_after_bind(); }

void Server::stop() {
  impl_->hub.close();
  impl_->http.stop();
}

int Server::port() const { return impl_->port; }

const std::string& Server::token() const { return impl_->token; }

std::string Server::address() const {
  return "http://127.0.0.1:" + std::to_string(impl_->port) + "/#token=" + impl_->token;
}

}  // namespace varnel::shell::web

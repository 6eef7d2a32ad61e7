// varnel-web's server: the built-in page and the bound operations of one App
// over HTTP on 127.0.0.1, on a port the system picks. Requests are checked
// for the loopback Host and, on the API, for the secret token (access.h)
// once their head is in and before their body is read; addresses are in
// routes.h. Events reach the page as server-sent events; each call's reply
// says, in its X-Varnel-Events header, how many events had been published
// when it finished; in test mode X-Varnel-Pickers says that pickers are
// answered (from the tests' script).
//
// One thread carries every connection and event stream without blocking;
// a small fixed set of workers runs the bound calls. What clients are
// granted (sizes, deadlines, open connections) is in server_limits.h.
//
// Use: construct, bind(), print address(), run() until another thread calls
// stop(), then finish(). bind() throws std::runtime_error when no port can
// be had. App guards itself against the workers' concurrent calls.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "app/app.h"
#include "shell/web/server_limits.h"
#include "shell/web/web_shell.h"

namespace varnel::shell::web {

class Server {
 public:
  Server(app::App& app, bool testMode);
  // For tests that need to know the token or set smaller limits.
  Server(app::App& app, bool testMode, std::string token, ServerLimits limits = {});
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // The shell to hand to App::startup.
  WebShell& shell();

  int bind();
  // Serves until stop(); returns at once then, with every connection
  // closed. Bound calls still running go on beside it.
  void run();
  // Safe from any thread, also before run() and more than once.
  void stop();
  // Waits at most `grace` for the bound calls still running after run();
  // false when some still run.
  bool finish(std::chrono::milliseconds grace);

  // The event streams open now.
  std::size_t streams() const;

  int port() const;
  const std::string& token() const;
  // "http://127.0.0.1:<port>/#token=<token>": the page reads the token from
  // the fragment, which the browser never sends.
  std::string address() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace varnel::shell::web

// varnel-web's server: the built-in page and the bound operations of one App
// over HTTP on 127.0.0.1, on a port the system picks. Requests are checked
// for the loopback Host and, on the API, for the secret token (access.h);
// addresses are in routes.h. Events reach the page as server-sent events;
// each call's reply says, in its X-Varnel-Events header, how many events had
// been published when it finished.
//
// Use: construct, bind(), print address(), run() until another thread calls
// stop(). bind() throws std::runtime_error when no port can be had. The
// server's own threads run the calls; App guards itself.
#pragma once

#include <memory>
#include <string>

#include "app/app.h"
#include "shell/web/web_shell.h"

namespace varnel::shell::web {

class Server {
 public:
  Server(app::App& app, bool testMode);
  // For tests that need to know the token.
  Server(app::App& app, bool testMode, std::string token);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // The shell to hand to App::startup.
  WebShell& shell();

  int bind();
  void run();
  void stop();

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

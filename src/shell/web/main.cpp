// varnel-web: the page and the workspace served to a browser on this machine.
#include <pthread.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <exception>
#include <thread>

#include "app/app.h"
#include "shell/web/server.h"
#include "varnel_version.h"

namespace {

constexpr const char* usage =
    "usage: varnel-web [--test-mode]\n"
    "       varnel-web --help | --version\n"
    "\n"
    "Serves Varnel on 127.0.0.1 at a free port and prints the address to open.\n"
    "  --test-mode   answer pickers and dialogs from answers queued through the\n"
    "                test API (for automated tests)\n";

// SIGINT and SIGTERM are taken by one thread that stops the server, so no
// signal handler has to touch it.
sigset_t stopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

int main(int argc, char** argv) {
  bool testMode = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--test-mode") == 0) {
      testMode = true;
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(usage, stdout);
      return 0;
    } else if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("varnel-web %s\n", VARNEL_VERSION);
      return 0;
    } else {
      std::fprintf(stderr, "varnel-web: unknown argument '%s'\n\n%s", argv[i], usage);
      return 2;
    }
  }

  const sigset_t signals = stopSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    auto app = varnel::app::NewApp();
    varnel::shell::web::Server server(*app, testMode);
    app->startup(server.shell());
    server.bind();
    std::printf("Varnel is available at %s\n", server.address().c_str());
    std::fflush(stdout);

    std::thread waiter([&] {
      int signal = 0;
      sigwait(&signals, &signal);
      server.stop();
    });
    server.run();
    pthread_kill(waiter.native_handle(), SIGTERM);  // wakes the waiter if run ended by itself
    waiter.join();
    // A call still running (a long import) would hold up the end. Nothing
    // is saved on closing, so the process ends without it.
    if (!server.finish(std::chrono::milliseconds(300))) std::_Exit(0);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "varnel-web: %s\n", e.what());
    return 1;
  }
  return 0;
}

// The desktop window as WebKitWebDriver drives it: the same runtime check,
// workspace and window as varnel, with automation allowed. The driver starts
// this program with --automation; varnel itself takes no arguments, so the
// mode lives here, in a binary that is built for tests and never installed.
#include <cstring>

#include "app/app.h"
#include "shell/desktop/runtime_check.h"
#include "shell/desktop/startup_error.h"
#include "shell/desktop/window.h"

int main(int argc, char** argv) {
  using namespace varnel::shell::desktop;
  bool automation = false;
  for (int i = 1; i < argc; ++i) automation = automation || std::strcmp(argv[i], "--automation") == 0;
  if (const auto failure = checkRuntime()) {
    showStartupError(*failure);
    return 0;
  }
  const auto app = varnel::app::NewApp();
  if (const auto failure = runWindow(*app, automation ? Automation::allowed : Automation::off)) {
    showStartupError(*failure);
  }
  return 0;
}

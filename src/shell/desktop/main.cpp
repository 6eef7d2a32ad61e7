// varnel: the desktop program. Checks the browser engine, then runs the
// window with a new workspace until it closes.
#include "app/app.h"
#include "shell/desktop/runtime_check.h"
#include "shell/desktop/startup_error.h"
#include "shell/desktop/window.h"

int main() {
  using namespace varnel::shell::desktop;
  if (const auto failure = checkRuntime()) {
    showStartupError(*failure);
    return 0;
  }
  const auto app = varnel::app::NewApp();
  if (const auto failure = runWindow(*app)) showStartupError(*failure);
  return 0;
}

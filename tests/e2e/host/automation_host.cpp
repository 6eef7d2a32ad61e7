// The desktop window as WebKitWebDriver drives it: the same application,
// runtime check, workspace and window as varnel, and the same single
// instance, with automation allowed when the driver starts it with
// --automation. varnel refuses that option, so the mode lives here, in a
// binary that is built for tests and never installed.
#include "shell/desktop/application.h"

int main(int argc, char** argv) {
  using namespace varnel::shell::desktop;
  return runApplication(argc, argv, AutomationFlag::accepted);
}

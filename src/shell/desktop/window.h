// The application window: "Varnel", 1400 × 900 at first and at least
// 1000 × 650, the dark page colour until the page paints, one web view
// showing the built-in page. runWindow wires the App to it (bound calls,
// events, dropped files, start-up and close hooks) and runs the GTK main
// loop until the window has closed and every worker has ended.
//
// Call from the main thread, once. Returns nothing when the window ran and
// closed, else the reason the window could not start (no display).
#pragma once

#include <optional>
#include <string>

#include "app/app.h"

namespace varnel::shell::desktop {

// Automation lets WebKitWebDriver drive the window (the test host only).
enum class Automation { off, allowed };

std::optional<std::string> runWindow(app::App& app, Automation automation = Automation::off);

}  // namespace varnel::shell::desktop

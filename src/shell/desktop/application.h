// The desktop program as one GTK application per session: the first
// `varnel [FILE|FOLDER...]` opens the window and loads the paths; a later one
// hands its paths to that window and raises it, then ends. One process, one
// workspace, one writer of the settings.
//
// Options: --help and --version (on standard output, exit status 0);
// programs built for tests also take --automation (see Automation). Before
// the window, the browser engine is checked and a display is needed; a
// failure is shown as the start-up error and the program ends with 0.
//
// Call once, from main.
#pragma once

#include "shell/desktop/window.h"

namespace varnel::shell::desktop {

// The application ID, as the desktop file and the session bus know it.
inline constexpr const char* applicationID = "com.kestraven.Varnel";

// Who may ask for automation: the test host takes --automation, varnel never.
enum class AutomationFlag { refused, accepted };

// Runs the program with main's arguments; returns its exit status.
int runApplication(int argc, char** argv, AutomationFlag flag = AutomationFlag::refused);

}  // namespace varnel::shell::desktop

// The error box of a failed start: a modal GTK error dialog captioned
// "Varnel could not start" showing the failure's message, or, where no
// display can be opened, the same text on standard error. Returns when the
// user has closed the dialog. Call from the main thread, with no main loop
// running.
#pragma once

#include <string>

namespace varnel::shell::desktop {

inline constexpr const char* startupErrorCaption = "Varnel could not start";

void showStartupError(const std::string& message);

}  // namespace varnel::shell::desktop

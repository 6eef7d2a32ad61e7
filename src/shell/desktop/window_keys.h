// The window's own keys: Ctrl+W closes the window and Ctrl+Q quits, which
// for the one window Varnel has is the same close request, answered by the
// close guard (close_guard.h) like the title bar's close button. They are
// caught before the web view sees them. Main-thread only.
#pragma once

#include <gtk/gtk.h>

namespace varnel::shell::desktop {

void addCloseKeys(GtkWindow* window);

}  // namespace varnel::shell::desktop

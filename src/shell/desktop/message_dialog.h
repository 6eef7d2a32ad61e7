// The message dialog (GtkMessageDialog, modal to the parent window): a type,
// a title shown as its heading, the message, and one button per label (an
// "OK" acknowledgement when there is none). The sink gets the label of the
// button chosen; closing the dialog without one answers the cancel button,
// "Cancel" when none is named. Main thread only, except the pure helpers.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "app/shell.h"
#include "shell/desktop/dialog_queue.h"

namespace varnel::shell::desktop {

void showMessageDialog(GtkWindow* parent, const app::MessageRequest& request, AnswerSink sink);

// The buttons shown for a request, in order.
std::vector<std::string> buttonLabels(const app::MessageRequest& request);
// The answer for a dialog response: a button's index, or a negative GTK
// response for a dialog closed without choosing.
std::string answerFor(int response, const app::MessageRequest& request);

}  // namespace varnel::shell::desktop

// The native file choosers (GtkFileChooserNative): several files with
// filters, one folder, and a new file to save with a default name and one
// filter. Each is modal to the parent window and reports the chosen full
// paths, none when cancelled or when the parent window goes first. The two
// open dialogs list hidden files (see hidden_files_shown.h). Main thread only.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "app/shell.h"
#include "shell/desktop/dialog_queue.h"

namespace varnel::shell::desktop {

struct FileRequest {
  GtkFileChooserAction action = GTK_FILE_CHOOSER_ACTION_OPEN;
  std::string title;
  std::vector<app::FileFilter> filters;
  std::string defaultName;  // save only
};

void showFileChooser(GtkWindow* parent, const FileRequest& request, AnswerSink sink);

// "*.env;.env" → {"*.env", ".env"}: the patterns of one filter, empty parts
// dropped.
std::vector<std::string> splitPatterns(const std::string& patterns);

}  // namespace varnel::shell::desktop

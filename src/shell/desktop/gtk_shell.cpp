/*
 * Maps each Shell call either onto a dialog run through the DialogQueue or onto a hand-off to the
 * page events or the file monitors.
 */
#include "shell/desktop/gtk_shell.h"

#include "shell/desktop/message_dialog.h"

namespace varnel::shell::desktop {

// The three file pickers share this path. DialogAnswer{} is the cancelled answer and has no paths,
// so a cancelled or shut-down dialog yields an empty list.
std::vector<std::string> GtkShell::choose(FileRequest request) {
  return dialogs_
      .ask([this, request](AnswerSink sink) { showFileChooser(window_, request, std::move(sink)); }, DialogAnswer{})
      .paths;
}

std::vector<std::string> GtkShell::openFiles(const std::string& title, const std::vector<app::FileFilter>& filters) {
  return choose({GTK_FILE_CHOOSER_ACTION_OPEN, title, filters, {}});
}

std::string GtkShell::openFolder(const std::string& title) {
  const auto paths = choose({GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, title, {}, {}});
  // Only the first chosen path is returned, and no choice gives the empty string; saveFile below
  // works the same way.
  return paths.empty() ? std::string() : paths.front();
}

std::string GtkShell::saveFile(const std::string& title, const std::string& defaultName,
                               const app::FileFilter& filter) {
  const auto paths = choose({GTK_FILE_CHOOSER_ACTION_SAVE, title, {filter}, defaultName});
  return paths.empty() ? std::string() : paths.front();
}

std::string GtkShell::message(const app::MessageRequest& request) {
  // The cancelled answer uses -1 so that a dialog that never answers returns the same label as one
  // closed without choosing: the named cancel button, or "Cancel".
  const DialogAnswer cancelled{{}, answerFor(-1, request)};
  return dialogs_
      .ask([this, request](AnswerSink sink) { showMessageDialog(window_, request, std::move(sink)); }, cancelled)
      .label;
}

void GtkShell::emit(const std::string& event, const std::string& text) { events_.post(event, text); }

void GtkShell::watch(const std::vector<std::string>& paths, FileChanged changed) {
  monitors_.watch(paths, std::move(changed));
}

}  // namespace varnel::shell::desktop

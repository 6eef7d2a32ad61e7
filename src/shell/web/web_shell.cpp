/*
 * Implements the browser-mode Shell. Each dialog goes to the ScriptedShell when test mode built
 * one; otherwise it fails with a ShellError or answers cancel. emit goes to the hub and watch goes
 * to the FileWatcher.
 */
#include "shell/web/web_shell.h"

namespace varnel::shell::web {

namespace {

constexpr const char* noFilePicker = "no file picker in browser mode; type the full paths instead";
constexpr const char* noFolderPicker = "no folder picker in browser mode; type the full path instead";
constexpr const char* noSaveDialog = "no save dialog in browser mode; type the full destination path instead";

}  // namespace

WebShell::WebShell(EventHub& hub, bool testMode)
    : hub_(hub), scripted_(testMode ? std::make_unique<app::ScriptedShell>() : nullptr) {}

std::vector<std::string> WebShell::openFiles(const std::string& title, const std::vector<app::FileFilter>& filters) {
  if (!scripted_) throw app::ShellError(noFilePicker);
  return scripted_->openFiles(title, filters);
}

std::string WebShell::openFolder(const std::string& title) {
  if (!scripted_) throw app::ShellError(noFolderPicker);
  return scripted_->openFolder(title);
}

std::string WebShell::saveFile(const std::string& title, const std::string& defaultName,
                               const app::FileFilter& filter) {
  if (!scripted_) throw app::ShellError(noSaveDialog);
  return scripted_->saveFile(title, defaultName, filter);
}

std::string WebShell::message(const app::MessageRequest& request) {
  if (scripted_) return scripted_->message(request);
  // A request without a cancelButton answers "Cancel", while one naming "Discard" as its cancel
  // button answers "Discard".
  return request.cancelButton.empty() ? "Cancel" : request.cancelButton;
}

void WebShell::emit(const std::string& event, const std::string& text) { hub_.publish(event, text); }

void WebShell::watch(const std::vector<std::string>& paths, FileChanged changed) {
  watcher_.watch(paths, std::move(changed));
}

}  // namespace varnel::shell::web

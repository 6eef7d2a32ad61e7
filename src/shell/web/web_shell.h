// The browser mode's Shell: it has no native dialogs. Pickers and save
// dialogs fail with a message saying to type the path instead, and message
// dialogs answer their cancel button. In test mode every dialog is answered
// from a script of answers queued through the test API (an empty script
// answers like a cancelled dialog). Events go to the EventHub, and loaded
// files are watched with inotify (file_watcher.h).
//
// Thread-safe: App calls it from the server's worker threads.
#pragma once

#include <memory>

#include "app/scripted_shell.h"
#include "app/shell.h"
#include "shell/web/event_hub.h"
#include "shell/web/file_watcher.h"

namespace varnel::shell::web {

class WebShell : public app::Shell {
 public:
  WebShell(EventHub& hub, bool testMode);

  bool testMode() const { return scripted_ != nullptr; }
  // Test mode only; nullptr otherwise.
  app::ScriptedShell* script() const { return scripted_.get(); }

  std::vector<std::string> openFiles(const std::string& title, const std::vector<app::FileFilter>& filters) override;
  std::string openFolder(const std::string& title) override;
  std::string saveFile(const std::string& title, const std::string& defaultName,
                       const app::FileFilter& filter) override;
  std::string message(const app::MessageRequest& request) override;
  void emit(const std::string& event, const std::string& text) override;
  void watch(const std::vector<std::string>& paths, FileChanged changed) override;

 private:
  EventHub& hub_;
  std::unique_ptr<app::ScriptedShell> scripted_;
  FileWatcher watcher_;
};

}  // namespace varnel::shell::web

// The desktop Shell: native pickers, the save dialog and message dialogs on
// the GTK main thread while the calling worker waits, and events into the
// page. Dialogs are modal to the window given with setWindow. Loaded files
// are watched with GFileMonitor (file_monitors.h).
//
// The Shell methods are for worker threads (App calls them from bound calls
// and hooks, which never run on the main thread); setWindow and shutdown are
// main-thread only. After shutdown every dialog answers as cancelled.
#pragma once

#include <gtk/gtk.h>

#include "app/shell.h"
#include "shell/desktop/dialog_queue.h"
#include "shell/desktop/file_dialogs.h"
#include "shell/desktop/file_monitors.h"
#include "shell/desktop/page_events.h"

namespace varnel::shell::desktop {

class GtkShell : public app::Shell {
 public:
  explicit GtkShell(PageEvents& events) : events_(events) {}

  void setWindow(GtkWindow* window) { window_ = window; }
  void shutdown() { dialogs_.shutdown(); }

  std::vector<std::string> openFiles(const std::string& title, const std::vector<app::FileFilter>& filters) override;
  std::string openFolder(const std::string& title) override;
  std::string saveFile(const std::string& title, const std::string& defaultName,
                       const app::FileFilter& filter) override;
  std::string message(const app::MessageRequest& request) override;
  void emit(const std::string& event, const std::string& text) override;
  void watch(const std::vector<std::string>& paths, FileChanged changed) override;

 private:
  std::vector<std::string> choose(FileRequest request);

  PageEvents& events_;
  DialogQueue dialogs_;
  GtkWindow* window_ = nullptr;  // read on the main thread only
  FileMonitors monitors_;
};

}  // namespace varnel::shell::desktop

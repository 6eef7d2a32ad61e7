// Watches the loaded files for the desktop window with GFileMonitor, one
// monitor per file, made and dropped on the GTK main thread, whose loop
// delivers their change signals; each change is reported as the file's path.
//
// watch() may be called from any thread: the new set takes effect on the
// main thread, in the order the calls came. The listener is called on the
// main thread.
#pragma once

#include <gio/gio.h>

#include <memory>
#include <string>
#include <vector>

#include "app/shell.h"

namespace varnel::shell::desktop {

class FileMonitors {
 public:
  FileMonitors() = default;
  ~FileMonitors();
  FileMonitors(const FileMonitors&) = delete;
  FileMonitors& operator=(const FileMonitors&) = delete;

  void watch(const std::vector<std::string>& paths, app::Shell::FileChanged changed);

 private:
  void replace(const std::vector<std::string>& paths, const app::Shell::FileChanged& changed);
  void dropAll();

  std::vector<GFileMonitor*> monitors_;  // main thread only
  // Lets a job posted before this object went find that it is gone.
  std::shared_ptr<FileMonitors*> self_ = std::make_shared<FileMonitors*>(this);
};

}  // namespace varnel::shell::desktop

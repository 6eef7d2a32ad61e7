/*
 * Keeps one GFileMonitor per watched path and hands each change signal to the listener with that
 * path. watch() posts the swap to the main thread, and the posted job finds the object through the
 * shared self_ cell. The destructor nulls that cell first, so a job that runs after destruction
 * does nothing.
 */
#include "shell/desktop/file_monitors.h"

#include "shell/desktop/main_thread.h"

namespace varnel::shell::desktop {

namespace {

// Owned by one signal connection and deleted by forget when that connection goes.
struct Watched {
  std::string path;
  app::Shell::FileChanged changed;
};

// Every event means the file may now hold other bytes, or be gone.
void onChanged(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent, gpointer data) {
  const auto* watched = static_cast<const Watched*>(data);
  if (watched->changed) watched->changed(watched->path);
}

void forget(gpointer data, GClosure*) { delete static_cast<Watched*>(data); }

}  // namespace

FileMonitors::~FileMonitors() {
  *self_ = nullptr;
  dropAll();
}

void FileMonitors::watch(const std::vector<std::string>& paths, app::Shell::FileChanged changed) {
  onMainThread([self = std::weak_ptr(self_), paths, changed = std::move(changed)] {
    const auto held = self.lock();
    if (held && *held != nullptr) (*held)->replace(paths, changed);
  });
}

void FileMonitors::dropAll() {
  for (GFileMonitor* monitor : monitors_) {
    g_file_monitor_cancel(monitor);
    g_object_unref(monitor);
  }
  monitors_.clear();
}

void FileMonitors::replace(const std::vector<std::string>& paths, const app::Shell::FileChanged& changed) {
  // A new set fully replaces the old one, so an empty list stops all watching.
  dropAll();
  for (const std::string& path : paths) {
    GFile* file = g_file_new_for_path(path.c_str());
    GFileMonitor* monitor = g_file_monitor_file(file, G_FILE_MONITOR_WATCH_MOVES, nullptr, nullptr);
    g_object_unref(file);
    if (monitor == nullptr) continue;  // a file that cannot be watched is only not followed
    g_signal_connect_data(monitor, "changed", G_CALLBACK(onChanged), new Watched{path, changed}, forget,
                          GConnectFlags(0));
    monitors_.push_back(monitor);
  }
}

}  // namespace varnel::shell::desktop

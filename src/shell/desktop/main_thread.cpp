#include "shell/desktop/main_thread.h"

#include <glib.h>

namespace varnel::shell::desktop {

namespace {

gboolean runJob(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void deleteJob(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

// An idle source at the default priority: always queued, even when posted
// from the main thread, so the order of posting is the order of running.
void onMainThread(std::function<void()> job) {
  g_idle_add_full(G_PRIORITY_DEFAULT, runJob, new std::function<void()>(std::move(job)), deleteJob);
}

}  // namespace varnel::shell::desktop

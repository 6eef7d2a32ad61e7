// The window's close request answered by App::beforeClose. The hook may show
// a dialog, so it runs on a worker: the request itself is held, and the
// window closes once the hook has said it may. Main-thread only.
#pragma once

#include <gtk/gtk.h>

#include "app/app.h"
#include "shell/desktop/workers.h"

namespace varnel::shell::desktop {

class CloseGuard {
 public:
  CloseGuard(app::App& app, Workers& workers, GtkWindow* window);
  CloseGuard(const CloseGuard&) = delete;
  CloseGuard& operator=(const CloseGuard&) = delete;

 private:
  static gboolean onCloseRequest(GtkWindow* window, gpointer self);
  void decided(bool keepOpen);

  app::App& app_;
  Workers& workers_;
  GtkWindow* window_;
  bool asking_ = false;
  bool allowed_ = false;
};

}  // namespace varnel::shell::desktop

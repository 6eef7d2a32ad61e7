/*
 * Holds the window's close-request until App::beforeClose, run on a worker, says whether to close,
 * then closes the window itself.
 */
#include "shell/desktop/close_guard.h"

#include "shell/desktop/main_thread.h"

namespace varnel::shell::desktop {

CloseGuard::CloseGuard(app::App& app, Workers& workers, GtkWindow* window)
    : app_(app), workers_(workers), window_(window) {
  g_signal_connect(window, "close-request", G_CALLBACK(onCloseRequest), this);
}

gboolean CloseGuard::onCloseRequest(GtkWindow*, gpointer self) {
  auto* guard = static_cast<CloseGuard*>(self);
  // Set only by decided, whose gtk_window_close emits this signal again; FALSE then lets that
  // close go through.
  if (guard->allowed_) return FALSE;
  if (!guard->asking_) {  // a second request while the first is answered adds nothing
    guard->asking_ = true;
    guard->workers_.run([guard] {
      const bool keepOpen = guard->app_.beforeClose();
      onMainThread([guard, keepOpen] { guard->decided(keepOpen); });
    });
  }
  // TRUE stops this close for now.
  return TRUE;
}

void CloseGuard::decided(bool keepOpen) {
  asking_ = false;
  if (keepOpen) return;
  allowed_ = true;
  gtk_window_close(window_);
}

}  // namespace varnel::shell::desktop

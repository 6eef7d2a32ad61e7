/*
 * Shows a start-up failure as a modal error dialog run in its own main loop or, when there is no
 * display, as a line on standard error.
 */
#include "shell/desktop/startup_error.h"

#include <gtk/gtk.h>

#include <cstdio>

namespace varnel::shell::desktop {

void showStartupError(const std::string& message) {
  // A second gtk_init_check answers true even when the first found no
  // display: ask for the display itself.
  if (!gtk_init_check() || gdk_display_get_default() == nullptr) {
    std::fprintf(stderr, "%s: %s\n", startupErrorCaption, message.c_str());
    return;
  }
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s",
                                             startupErrorCaption);
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), startupErrorCaption);

  // A private loop runs until the dialog answers or is destroyed, because no application loop is
  // running here.
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_signal_connect_swapped(dialog, "response", G_CALLBACK(g_main_loop_quit), loop);
  // Both signals end the loop, whichever comes first, and quitting a loop that has already stopped
  // does no harm.
  g_signal_connect_swapped(dialog, "destroy", G_CALLBACK(g_main_loop_quit), loop);
  gtk_window_present(GTK_WINDOW(dialog));
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  if (GTK_IS_WINDOW(dialog)) gtk_window_destroy(GTK_WINDOW(dialog));
}

}  // namespace varnel::shell::desktop

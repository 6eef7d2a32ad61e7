/*
 * Adds a shortcut controller to a GTK window that sends Ctrl+W and Ctrl+Q to the "window.close"
 * action. It runs in the capture phase, so the window takes both keys before any child widget.
 */
#include "shell/desktop/window_keys.h"

#include <initializer_list>

namespace varnel::shell::desktop {

void addCloseKeys(GtkWindow* window) {
  GtkEventController* keys = gtk_shortcut_controller_new();
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
  for (const char* trigger : {"<Control>w", "<Control>q"}) {
    gtk_shortcut_controller_add_shortcut(
        GTK_SHORTCUT_CONTROLLER(keys),
        gtk_shortcut_new(gtk_shortcut_trigger_parse_string(trigger), gtk_named_action_new("window.close")));
  }
  gtk_widget_add_controller(GTK_WIDGET(window), keys);
}

}  // namespace varnel::shell::desktop

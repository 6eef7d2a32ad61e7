/*
 * Replaces the web view's own asynchronous drop targets with one GtkDropTarget for file lists,
 * whose drop handler collects the local paths of the dropped files and passes them to the
 * DropHandler. The handler is copied to the heap when connected and deleted when the signal
 * connection goes.
 */
#include "shell/desktop/file_drop.h"

namespace varnel::shell::desktop {

namespace {

void removeEngineDropTargets(GtkWidget* widget) {
  GListModel* controllers = gtk_widget_observe_controllers(widget);
  std::vector<GtkEventController*> found;
  for (guint i = 0; i < g_list_model_get_n_items(controllers); ++i) {
    auto* controller = static_cast<GtkEventController*>(g_list_model_get_item(controllers, i));
    // Controllers are only collected here and removed after the loop, because removing one would
    // change the list being read.
    if (GTK_IS_DROP_TARGET_ASYNC(controller)) found.push_back(controller);
    g_object_unref(controller);
  }
  g_object_unref(controllers);
  for (GtkEventController* controller : found) gtk_widget_remove_controller(widget, controller);
}

gboolean onDrop(GtkDropTarget*, const GValue* value, double, double, gpointer data) {
  // Returning FALSE refuses the drop; so does a list with no local paths.
  if (!G_VALUE_HOLDS(value, GDK_TYPE_FILE_LIST)) return FALSE;
  std::vector<std::string> paths;
  GSList* files = gdk_file_list_get_files(static_cast<GdkFileList*>(g_value_get_boxed(value)));
  for (GSList* item = files; item != nullptr; item = item->next) {
    if (char* path = g_file_get_path(G_FILE(item->data))) {  // only local files can be read
      paths.emplace_back(path);
      g_free(path);
    }
  }
  // Frees only the list; the GFile objects stay with the GdkFileList.
  g_slist_free(files);
  if (paths.empty()) return FALSE;
  (*static_cast<DropHandler*>(data))(std::move(paths));
  return TRUE;
}

void deleteHandler(gpointer data, GClosure*) { delete static_cast<DropHandler*>(data); }

}  // namespace

void acceptFileDrops(WebKitWebView* view, DropHandler handler) {
  GtkWidget* widget = GTK_WIDGET(view);
  removeEngineDropTargets(widget);
  GtkDropTarget* target = gtk_drop_target_new(GDK_TYPE_FILE_LIST, GDK_ACTION_COPY);
  // deleteHandler frees the heap copy when the signal is disconnected, so the handler lives
  // exactly as long as the connection.
  g_signal_connect_data(target, "drop", G_CALLBACK(onDrop), new DropHandler(std::move(handler)), deleteHandler,
                        GConnectFlags(0));
  gtk_widget_add_controller(widget, GTK_EVENT_CONTROLLER(target));
}

}  // namespace varnel::shell::desktop

#include "shell/desktop/file_dialogs.h"

#include <memory>
#include <utility>

#include "shell/desktop/hidden_files_shown.h"

namespace varnel::shell::desktop {

namespace {

const char* acceptLabel(GtkFileChooserAction action) {
  switch (action) {
    case GTK_FILE_CHOOSER_ACTION_SAVE: return "_Save";
    case GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER: return "_Select";
    default: return "_Open";
  }
}

GtkFileFilter* gtkFilter(const app::FileFilter& filter) {
  GtkFileFilter* out = gtk_file_filter_new();
  gtk_file_filter_set_name(out, filter.name.c_str());
  for (const auto& pattern : splitPatterns(filter.patterns)) gtk_file_filter_add_pattern(out, pattern.c_str());
  return out;
}

std::vector<std::string> chosenPaths(GtkFileChooser* chooser) {
  std::vector<std::string> out;
  GListModel* files = gtk_file_chooser_get_files(chooser);
  for (guint i = 0; i < g_list_model_get_n_items(files); ++i) {
    auto* file = static_cast<GFile*>(g_list_model_get_item(files, i));
    if (char* path = g_file_get_path(file)) {  // files without a local path cannot be read
      out.emplace_back(path);
      g_free(path);
    }
    g_object_unref(file);
  }
  g_object_unref(files);
  return out;
}

// A dialog waiting for its answer (the open dialogs with hidden files shown
// until then), held by the dialog and freed with it.
struct WaitingDialog {
  AnswerSink sink;
  std::unique_ptr<HiddenFilesShown> hiddenFiles;
  bool answered = false;
};

constexpr const char* waitingDialogKey = "varnel-waiting-dialog";

bool listsFilesToOpen(GtkFileChooserAction action) {
  return action == GTK_FILE_CHOOSER_ACTION_OPEN || action == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
}

void onResponse(GtkNativeDialog* dialog, int response, gpointer data) {
  auto* pending = static_cast<WaitingDialog*>(data);
  if (std::exchange(pending->answered, true)) return;
  DialogAnswer answer;
  if (response == GTK_RESPONSE_ACCEPT) answer.paths = chosenPaths(GTK_FILE_CHOOSER(dialog));
  // The chooser has written its own state back by now; the user's setting is
  // put back before the answer is handed on, which may open the next dialog.
  pending->hiddenFiles.reset();
  pending->sink(std::move(answer));
  g_object_unref(dialog);
}

// The window closing while the dialog is open (the program may end right
// after) cancels it, so the user's hidden-files setting is put back all the
// same.
void onParentGone(GtkNativeDialog* dialog) {
  g_object_ref(dialog);
  gtk_native_dialog_hide(dialog);  // the chooser writes its own state back here
  onResponse(dialog, GTK_RESPONSE_CANCEL, g_object_get_data(G_OBJECT(dialog), waitingDialogKey));
  g_object_unref(dialog);
}

void deleteWaitingDialog(gpointer data) { delete static_cast<WaitingDialog*>(data); }

}  // namespace

std::vector<std::string> splitPatterns(const std::string& patterns) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= patterns.size()) {
    const std::size_t end = std::min(patterns.find(';', start), patterns.size());
    if (end > start) out.push_back(patterns.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

void showFileChooser(GtkWindow* parent, const FileRequest& request, AnswerSink sink) {
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(request.title.c_str(), parent, request.action, acceptLabel(request.action), "_Cancel");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_file_chooser_set_select_multiple(chooser, request.action == GTK_FILE_CHOOSER_ACTION_OPEN);
  for (const auto& filter : request.filters) {
    GtkFileFilter* f = gtkFilter(filter);
    gtk_file_chooser_add_filter(chooser, f);
    g_object_unref(f);
  }
  if (request.action == GTK_FILE_CHOOSER_ACTION_SAVE) {
    gtk_file_chooser_set_current_name(chooser, request.defaultName.c_str());
  }
  auto* pending = new WaitingDialog{std::move(sink), nullptr};
  if (listsFilesToOpen(request.action)) pending->hiddenFiles = std::make_unique<HiddenFilesShown>();
  g_object_set_data_full(G_OBJECT(dialog), waitingDialogKey, pending, deleteWaitingDialog);
  g_signal_connect(dialog, "response", G_CALLBACK(onResponse), pending);
  if (parent != nullptr) {
    g_signal_connect_object(parent, "destroy", G_CALLBACK(onParentGone), dialog, G_CONNECT_SWAPPED);
  }
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace varnel::shell::desktop

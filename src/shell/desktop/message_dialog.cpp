/*
 * Builds and shows the GtkMessageDialog for a MessageRequest and turns its response into the label
 * the sink receives. Each button's response id is its index in buttonLabels, which answerFor
 * reverses. The request and the sink travel together in one Open record owned by the response
 * connection, and the dialog is destroyed right after it answers.
 */
#include "shell/desktop/message_dialog.h"

#include <algorithm>

namespace varnel::shell::desktop {

namespace {

GtkMessageType messageType(const std::string& type) {
  if (type == "question") return GTK_MESSAGE_QUESTION;
  if (type == "warning") return GTK_MESSAGE_WARNING;
  // Any other type, including an empty one, is shown as information.
  return GTK_MESSAGE_INFO;
}

struct Open {
  app::MessageRequest request;
  AnswerSink sink;
};

void onResponse(GtkDialog* dialog, int response, gpointer data) {
  auto* open = static_cast<Open*>(data);
  // For buttons {"Save", "Discard"}, response 1 gives "Discard". A dialog closed without a choice
  // gives a negative id and so the cancel label.
  open->sink({{}, answerFor(response, open->request)});
  gtk_window_destroy(GTK_WINDOW(dialog));
}

void deleteOpen(gpointer data, GClosure*) { delete static_cast<Open*>(data); }

}  // namespace

std::vector<std::string> buttonLabels(const app::MessageRequest& request) {
  if (request.buttons.empty()) return {"OK"};
  return request.buttons;
}

std::string answerFor(int response, const app::MessageRequest& request) {
  const auto labels = buttonLabels(request);
  // Negative ids, such as the -1 used for the cancelled answer, fail the first test and fall
  // through to the cancel label.
  if (response >= 0 && static_cast<std::size_t>(response) < labels.size()) return labels[response];
  return request.cancelButton.empty() ? "Cancel" : request.cancelButton;
}

void showMessageDialog(GtkWindow* parent, const app::MessageRequest& request, AnswerSink sink) {
  GtkWidget* dialog = gtk_message_dialog_new(parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             messageType(request.type), GTK_BUTTONS_NONE, "%s", request.title.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", request.message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), request.title.c_str());

  const auto labels = buttonLabels(request);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // Plain labels: an underscore in a label is text, not a mnemonic.
    GtkWidget* button = gtk_dialog_add_button(GTK_DIALOG(dialog), labels[i].c_str(), static_cast<int>(i));
    gtk_button_set_use_underline(GTK_BUTTON(button), FALSE);
  }
  // A defaultButton that names none of the shown labels leaves the dialog with no default
  // response.
  const auto preferred = std::find(labels.begin(), labels.end(), request.defaultButton);
  if (preferred != labels.end()) {
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), static_cast<int>(preferred - labels.begin()));
  }
  g_signal_connect_data(dialog, "response", G_CALLBACK(onResponse), new Open{request, std::move(sink)}, deleteOpen,
                        GConnectFlags(0));
  gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace varnel::shell::desktop

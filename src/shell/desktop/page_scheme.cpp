#include "shell/desktop/page_scheme.h"

#include <gio/gio.h>

#include <string>

#include "shell/page/page_files.h"

namespace varnel::shell::desktop {

namespace {

constexpr std::string_view pageRoot = "varnel://app/";

void answer(WebKitURISchemeRequest* request, gpointer) {
  const page::File* file =
      isPageUri(webkit_uri_scheme_request_get_uri(request)) ? page::find(webkit_uri_scheme_request_get_path(request))
                                                            : nullptr;
  if (file == nullptr) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // The bytes are static: the stream borrows them.
  GInputStream* stream = g_memory_input_stream_new_from_data(file->bytes.data(), file->bytes.size(), nullptr);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(file->bytes.size()));
  webkit_uri_scheme_response_set_content_type(response, std::string(page::mimeType(file->path)).c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy", std::string(page::contentSecurityPolicy).c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

const char* requestedUri(WebKitPolicyDecision* decision) {
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  return webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
}

gboolean decide(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
      if (isPageUri(requestedUri(decision))) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      // Returning TRUE tells WebKit the decision is made, so a link to any other address is
      // ignored rather than opened elsewhere.
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    // Responses and other decision types keep WebKit's default handling.
    default:
      return FALSE;
  }
}

// Returning null from "create" means no new view is made, for example for window.open.
GtkWidget* refuseWindow(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

}  // namespace

bool isPageUri(std::string_view uri) { return uri.starts_with(pageRoot); }

void servePage(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, "varnel", answer, nullptr, nullptr);
}

void keepToPage(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(decide), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(refuseWindow), nullptr);
}

}  // namespace varnel::shell::desktop

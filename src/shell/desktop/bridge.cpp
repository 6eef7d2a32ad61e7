#include "shell/desktop/bridge.h"

#include "shell/desktop/main_thread.h"

namespace varnel::shell::desktop {

namespace {

constexpr const char* callChannel = "varnel";
constexpr const char* readyChannel = "varnelReady";

std::string takeText(char* text) {
  std::string out = text != nullptr ? text : "";
  g_free(text);
  return out;
}

// A call's way back to the page: the reply and the page's context, held from
// the call's arrival until its reply is sent or it is dropped. Made, sent
// and destroyed on the main thread only, where both may be touched.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~PendingReply() {
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  void send(const app::CallResult& result) const {
    if (result.ok) {
      JSCValue* value = jsc_value_new_string(context_, result.payload.c_str());
      webkit_script_message_reply_return_value(reply_, value);
      g_object_unref(value);
    } else {
      webkit_script_message_reply_return_error_message(reply_, result.payload.c_str());
    }
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

}  // namespace

std::optional<CallRequest> Bridge::readRequest(JSCValue* message) {
  if (!jsc_value_is_object(message)) return std::nullopt;
  JSCValue* op = jsc_value_object_get_property(message, "op");
  JSCValue* args = jsc_value_object_get_property(message, "args");
  std::optional<CallRequest> out;
  if (jsc_value_is_string(op)) {
    out = CallRequest{takeText(jsc_value_to_string(op)), "[]"};
    if (!jsc_value_is_undefined(args)) {
      // A value JSON cannot hold (a function, say) goes on as null, which
      // the table refuses as not being a list.
      char* json = jsc_value_to_json(args, 0);
      out->argsJson = json != nullptr ? takeText(json) : "null";
    }
  }
  g_object_unref(op);
  g_object_unref(args);
  return out;
}

gboolean Bridge::onCall(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer self) {
  auto* bridge = static_cast<Bridge*>(self);
  const auto request = readRequest(message);
  if (!request) {
    webkit_script_message_reply_return_error_message(reply, "a call names its operation");
    return TRUE;
  }
  // The worker hands its only hold on the reply on to the main thread, so
  // the reply is let go there, whether it is sent or dropped.
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(message));
  bridge->workers_.run([bridge, request = *request, pending = std::move(pending)]() mutable {
    app::CallResult result = bridge->bindings_.call(request.op, request.argsJson);
    onMainThread([bridge, pending = std::move(pending), result = std::move(result)] {
      if (!bridge->closed_) pending->send(result);
    });
  });
  return TRUE;
}

void Bridge::onReady(WebKitUserContentManager*, JSCValue*, gpointer self) {
  static_cast<Bridge*>(self)->events_.pageListening();
}

void Bridge::attach(WebKitUserContentManager* manager) {
  g_signal_connect(manager, "script-message-with-reply-received::varnel", G_CALLBACK(onCall), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, callChannel, nullptr);
  g_signal_connect(manager, "script-message-received::varnelReady", G_CALLBACK(onReady), this);
  webkit_user_content_manager_register_script_message_handler(manager, readyChannel, nullptr);
}

}  // namespace varnel::shell::desktop

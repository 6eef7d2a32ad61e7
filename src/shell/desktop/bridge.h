// The page's way to the bound operations: a script message handler with
// reply named "varnel". The page posts {op, args} (args a list of JSON
// values) and gets a promise of the result as JSON text, or a rejection with
// the error's text. Each call runs on a worker thread; the reply is sent
// from the main thread. A second handler, "varnelReady", is how the page
// says it has subscribed to events (page_events.h).
//
// Once close() has run (when the window goes), no reply is sent any more:
// calls still running end without one, and calls the workers drop unrun
// release their reply with it.
//
// attach(), close() and the handlers run on the main thread. The Bindings
// table is used from many workers at once, as it allows.
#pragma once

#include <webkit/webkit.h>

#include <optional>
#include <string>

#include "app/bindings.h"
#include "shell/desktop/page_events.h"
#include "shell/desktop/workers.h"

namespace varnel::shell::desktop {

struct CallRequest {
  std::string op;
  std::string argsJson;
};

class Bridge {
 public:
  Bridge(const app::Bindings& bindings, Workers& workers, PageEvents& events)
      : bindings_(bindings), workers_(workers), events_(events) {}

  void attach(WebKitUserContentManager* manager);
  void close() { closed_ = true; }

  // The operation and its arguments from a posted message; nothing when the
  // message is not an object naming its operation with a text.
  static std::optional<CallRequest> readRequest(JSCValue* message);

 private:
  static gboolean onCall(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                         gpointer self);
  static void onReady(WebKitUserContentManager*, JSCValue*, gpointer self);

  const app::Bindings& bindings_;
  Workers& workers_;
  PageEvents& events_;
  bool closed_ = false;  // main thread only
};

}  // namespace varnel::shell::desktop

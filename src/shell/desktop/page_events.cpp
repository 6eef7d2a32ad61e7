/*
 * Moves each event onto the main thread, then either runs its dispatch script at once or holds it
 * until the page listens.
 */
#include "shell/desktop/page_events.h"

#include <nlohmann/json.hpp>

#include "shell/desktop/main_thread.h"

namespace varnel::shell::desktop {

namespace {

std::string jsonText(const std::string& text) {
  // The replace handler turns invalid UTF-8 into replacement characters instead of throwing.
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string PageEvents::dispatchScript(const std::string& name, const std::string& text) {
  // The guard makes the script do nothing when the page has not defined window.varnelShell.
  return "window.varnelShell && window.varnelShell.dispatch(" + jsonText(name) + ", " + jsonText(text) + ");";
}

void PageEvents::attach(WebKitWebView* view) { view_ = view; }

void PageEvents::post(std::string name, std::string text) {
  onMainThread([this, name = std::move(name), text = std::move(text)] {
    if (listening_) {
      deliver(name, text);
    } else {
      // Held events keep their order and are run when pageListening drains them.
      held_.emplace_back(name, text);
    }
  });
}

void PageEvents::pageLoading() { listening_ = false; }

void PageEvents::pageListening() {
  listening_ = true;
  while (!held_.empty()) {
    deliver(held_.front().first, held_.front().second);
    held_.pop_front();
  }
}

void PageEvents::deliver(const std::string& name, const std::string& text) {
  // After attach(nullptr), every event is dropped, whether it was held or delivered at once.
  if (view_ == nullptr) return;
  webkit_web_view_evaluate_javascript(view_, dispatchScript(name, text).c_str(), -1, nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

}  // namespace varnel::shell::desktop

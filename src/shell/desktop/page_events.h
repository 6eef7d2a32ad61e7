// Events for the page ("progress", "notice" and the shell's own "drop"),
// delivered by running window.varnelShell.dispatch(name, text) in the page,
// both texts JSON-encoded. A page takes events only once its script has
// subscribed and said so; until then they are held, so a notice emitted at
// start-up while the page still loads reaches it. Each event is delivered
// once, in the order posted.
//
// post() is callable from any thread; the rest is main-thread only.
#pragma once

#include <webkit/webkit.h>

#include <deque>
#include <string>
#include <utility>

namespace varnel::shell::desktop {

class PageEvents {
 public:
  void attach(WebKitWebView* view);
  void post(std::string name, std::string text);

  // A new document began loading: hold events until it listens.
  void pageLoading();
  // The page subscribed: deliver what was held.
  void pageListening();

  // The script that delivers one event.
  static std::string dispatchScript(const std::string& name, const std::string& text);

 private:
  void deliver(const std::string& name, const std::string& text);

  WebKitWebView* view_ = nullptr;
  bool listening_ = false;
  std::deque<std::pair<std::string, std::string>> held_;
};

}  // namespace varnel::shell::desktop

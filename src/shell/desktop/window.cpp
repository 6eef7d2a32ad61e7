#include "shell/desktop/window.h"

#include <gtk/gtk.h>
#include <webkit/webkit.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <utility>

#include "app/bindings.h"
#include "shell/desktop/bridge.h"
#include "shell/desktop/close_guard.h"
#include "shell/desktop/window_keys.h"
#include "shell/desktop/file_drop.h"
#include "shell/desktop/gtk_shell.h"
#include "shell/desktop/main_thread.h"
#include "shell/desktop/page_events.h"
#include "shell/desktop/page_scheme.h"
#include "shell/desktop/workers.h"

namespace varnel::shell::desktop {

// Threads for bound calls and hooks: enough for an import or a dialog to
// wait beside views, the start-up hook and the close guard; further calls
// queue.
constexpr std::size_t callThreads = 4;

// Everything one window needs, alive for the whole run.
struct Window::Program {
  explicit Program(app::App& a)
      : app(a), bindings(a), workers(callThreads), shell(events), bridge(bindings, workers, events) {}

  void handOver(std::vector<std::string> paths) {
    if (paths.empty()) return;
    if (!settingsRead) {
      waiting.insert(waiting.end(), paths.begin(), paths.end());
      return;
    }
    events.post("drop", jsonList(paths));
  }
  static std::string jsonList(const std::vector<std::string>& paths) {
    return nlohmann::json(paths).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }

  app::App& app;
  app::Bindings bindings;
  Workers workers;
  PageEvents events;
  GtkShell shell;
  Bridge bridge;
  GtkWindow* window = nullptr;
  std::unique_ptr<CloseGuard> guard;
  // Main thread only: paths given before the settings were read.
  bool settingsRead = false;
  std::vector<std::string> waiting;
};

namespace {

constexpr int initialWidth = 1400, initialHeight = 900;
constexpr int minimumWidth = 1000, minimumHeight = 650;
constexpr GdkRGBA background{14 / 255.0f, 19 / 255.0f, 28 / 255.0f, 1.0f};  // 0E131C

WebKitWebView* newWebView(WebKitWebContext* context, WebKitUserContentManager* content, bool automation) {
  WebKitNetworkSession* session = automation ? webkit_web_context_get_network_session_for_automation(context)
                                             : webkit_network_session_new_ephemeral();  // nothing kept on disk
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "network-session", session,
                                            "user-content-manager", content, "is-controlled-by-automation",
                                            automation, nullptr));
  if (!automation) g_object_unref(session);
  webkit_web_view_set_background_color(view, &background);
  return view;
}

// The driver asks for a browsing context; this program's is its one view.
void lendToDriver(WebKitWebContext* context, WebKitWebView* view) {
  g_signal_connect(context, "automation-started",
                   G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
                     g_signal_connect(session, "create-web-view",
                                      G_CALLBACK(+[](WebKitAutomationSession*, gpointer v) { return WEBKIT_WEB_VIEW(v); }), data);
                   }),
                   view);
}

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_STARTED) static_cast<Window::Program*>(data)->events.pageLoading();
}

GtkWindow* newWindow(WebKitWebView* view) {
  GtkWindow* window = GTK_WINDOW(gtk_window_new());
  gtk_window_set_title(window, "Varnel");
  gtk_window_set_icon_name(window, "varnel");
  gtk_window_set_default_size(window, initialWidth, initialHeight);
  gtk_widget_set_size_request(GTK_WIDGET(window), minimumWidth, minimumHeight);
  gtk_window_set_child(window, GTK_WIDGET(view));
  addCloseKeys(window);
  return window;
}

void connectPage(Window::Program& program, WebKitWebView* view, GtkWindow* window) {
  program.events.attach(view);
  program.shell.setWindow(window);
  keepToPage(view);
  g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), &program);
  acceptFileDrops(view, [&program](std::vector<std::string> paths) {
    program.events.post("drop", Window::Program::jsonList(paths));
  });
  // The page's window.close(), or a driver closing it, asks like the user.
  g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_window_close), window);
}

}  // namespace

Window::Window(app::App& app, GtkApplication* application, Automation automation)
    : program_(std::make_unique<Program>(app)) {
  Program& program = *program_;
  const bool automated = automation == Automation::allowed;

  WebKitWebContext* context = webkit_web_context_get_default();
  servePage(context);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  program.bridge.attach(content);
  // Allowed before the view exists: a view made for automation checks it.
  if (automated) webkit_web_context_set_automation_allowed(context, TRUE);
  WebKitWebView* view = newWebView(context, content, automated);
  g_object_unref(content);
  if (automated) lendToDriver(context, view);

  program.window = newWindow(view);
  // The application runs for as long as its window is open.
  gtk_window_set_application(program.window, application);
  connectPage(program, view, program.window);
  // From here on nothing reaches the page: replies and events that were on
  // their way are dropped, even those the main loop runs in its last turn.
  g_signal_connect_swapped(program.window, "destroy", G_CALLBACK(+[](Program* p) {
                             p->window = nullptr;
                             p->bridge.close();
                             p->events.attach(nullptr);
                           }),
                           &program);
  program.guard = std::make_unique<CloseGuard>(app, program.workers, program.window);

  webkit_web_view_load_uri(view, pageAddress);
  program.workers.run([&program] {
    program.app.startup(program.shell);
    onMainThread([&program] {
      program.settingsRead = true;
      program.handOver(std::exchange(program.waiting, {}));
    });
  });
}

// Workers waiting on a dialog get its cancelled answer; calls not begun are
// dropped, and those running are waited for before the record they use goes.
Window::~Window() {
  program_->shell.shutdown();
  program_->workers.close();
}

void Window::open(std::vector<std::string> paths) { program_->handOver(std::move(paths)); }

void Window::present() {
  if (program_->window != nullptr) gtk_window_present(program_->window);
}

}  // namespace varnel::shell::desktop

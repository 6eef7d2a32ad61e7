// The application window: "Varnel", 1400 × 900 at first and at least
// 1000 × 650, the dark page colour until the page paints, one web view
// showing the built-in page. A Window wires the App to it (bound calls,
// events, dropped files, start-up and close hooks) and belongs to the GTK
// application, which runs until the window has closed.
//
// Main-thread only. Destroying the Window after the application has run
// ends pending dialogs and waits for every worker.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app.h"

namespace varnel::shell::desktop {

// Automation lets WebKitWebDriver drive the window (the test host only).
enum class Automation { off, allowed };

class Window {
 public:
  Window(app::App& app, GtkApplication* application, Automation automation);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Hands paths given to the program to the page as a drop of those files,
  // so they are imported through the page's own busy guard like any other
  // (App::LoadPaths, with its rules, limits and messages). Held until the
  // settings are read, so the preferences in force decide the import.
  void open(std::vector<std::string> paths);
  // Shows the window above the others.
  void present();

  struct Program;  // everything the window wires together, in window.cpp

 private:
  std::unique_ptr<Program> program_;
};

}  // namespace varnel::shell::desktop

#include "shell/desktop/application.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <memory>

#include "shell/desktop/runtime_check.h"
#include "shell/desktop/startup_error.h"
#include "varnel_version.h"

namespace varnel::shell::desktop {

namespace {

// The primary instance's state; a remote instance only parses and sends.
struct Program {
  gboolean automation = FALSE;  // --automation, where it is accepted
  std::unique_ptr<app::App> app = app::NewApp();
  std::unique_ptr<Window> window;
};

Window& windowOf(GApplication* application, Program& program) {
  if (!program.window) {
    program.window = std::make_unique<Window>(*program.app, GTK_APPLICATION(application),
                                              program.automation ? Automation::allowed : Automation::off);
  }
  return *program.window;
}

void onActivate(GApplication* application, gpointer data) {
  windowOf(application, *static_cast<Program*>(data)).present();
}

void onOpen(GApplication* application, GFile** files, gint count, const gchar*, gpointer data) {
  Window& window = windowOf(application, *static_cast<Program*>(data));
  std::vector<std::string> paths;
  for (gint i = 0; i < count; ++i) {
    // Arguments arrive made absolute against the caller's working folder; a
    // URI with no local path stays as given and reads as unreadable.
    char* path = g_file_get_path(files[i]);
    char* text = path != nullptr ? path : g_file_get_uri(files[i]);
    paths.emplace_back(text);
    g_free(text);
  }
  window.open(std::move(paths));
  window.present();
}

// Runs before the instance registers: --version is answered here, and a
// program that cannot show a window says so instead of registering.
gint onLocalOptions(GApplication*, GVariantDict* options, gpointer) {
  if (g_variant_dict_contains(options, "version")) {
    std::printf("varnel %s\n", VARNEL_VERSION);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (const auto failure = checkRuntime()) {
    showStartupError(*failure);
    return 0;
  }
  // Without a display there is no window to close: the failure is the exit
  // status, and the message names the way to use Varnel all the same.
  if (!gtk_init_check() || gdk_display_get_default() == nullptr) {
    showStartupError("no display could be opened; run varnel-web to use Varnel in a browser");
    return 1;
  }
  return -1;
}

void addOptions(GApplication* application, AutomationFlag flag, gboolean& automation) {
  g_application_set_option_context_parameter_string(application, "[FILE|FOLDER…]");
  g_application_set_option_context_summary(
      application,
      "Inspect and compare configuration files (.env, JSON, YAML, TOML, INI) in a window.\n"
      "The files and folders given are loaded as if typed into the window; when Varnel\n"
      "already runs, they are added to its window.");
  const GOptionEntry version[] = {
      {"version", 0, 0, G_OPTION_ARG_NONE, nullptr, "Print the version and exit", nullptr},
      {nullptr, 0, 0, G_OPTION_ARG_NONE, nullptr, nullptr, nullptr},
  };
  g_application_add_main_option_entries(application, version);
  if (flag == AutomationFlag::accepted) {
    // Parsed straight into `automation`, which outlives the run.
    const GOptionEntry entries[] = {
        {"automation", 0, G_OPTION_FLAG_HIDDEN, G_OPTION_ARG_NONE, &automation, "Let WebKitWebDriver drive the window",
         nullptr},
        {nullptr, 0, 0, G_OPTION_ARG_NONE, nullptr, nullptr, nullptr},
    };
    g_application_add_main_option_entries(application, entries);
  }
}

}  // namespace

int runApplication(int argc, char** argv, AutomationFlag flag) {
  g_set_prgname("varnel");
  g_set_application_name("Varnel");
  Program program;
  GtkApplication* application = gtk_application_new(applicationID, G_APPLICATION_HANDLES_OPEN);
  addOptions(G_APPLICATION(application), flag, program.automation);
  g_signal_connect(application, "handle-local-options", G_CALLBACK(onLocalOptions), nullptr);
  g_signal_connect(application, "activate", G_CALLBACK(onActivate), &program);
  g_signal_connect(application, "open", G_CALLBACK(onOpen), &program);
  const int status = g_application_run(G_APPLICATION(application), argc, argv);
  program.window.reset();  // dialogs end, workers are waited for
  g_object_unref(application);
  return status;
}

}  // namespace varnel::shell::desktop

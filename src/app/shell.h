// What the workspace needs from the program around it: native pickers and
// dialogs, and the two events pushed to the page. The desktop window, the
// loopback browser shell, the command line and the tests each provide one.
//
// App calls these from worker threads, never while holding its lock; an
// implementation must be safe to call from any thread. A failure to show a
// dialog is thrown as ShellError (its text reaches the page unchanged); a
// cancelled dialog is not a failure.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnel::app {

class ShellError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FileFilter {
  std::string name;      // "Configuration files"
  std::string patterns;  // "*.env;*.json" (patterns separated by ";")
};

struct MessageRequest {
  std::string type;  // "question", "warning" or "info"
  std::string title;
  std::string message;
  std::vector<std::string> buttons;  // empty: the shell's single acknowledgement
  std::string defaultButton;
  std::string cancelButton;
};

class Shell {
 public:
  virtual ~Shell() = default;

  // Full paths chosen; empty when cancelled.
  virtual std::vector<std::string> openFiles(const std::string& title, const std::vector<FileFilter>& filters) = 0;
  // The folder chosen; empty when cancelled.
  virtual std::string openFolder(const std::string& title) = 0;
  // The path chosen; empty when cancelled.
  virtual std::string saveFile(const std::string& title, const std::string& defaultName, const FileFilter& filter) = 0;
  // The label of the button chosen; "Cancel" when the dialog was closed.
  virtual std::string message(const MessageRequest& request) = 0;
  // "progress" or "notice" with one text; "files" with a document's ID
  // when that file was read again after it changed on disk.
  virtual void emit(const std::string& event, const std::string& text) = 0;

  // Watches the files at these absolute paths, in place of the ones watched
  // before (an empty list stops watching), and calls `changed` with a path,
  // from any thread, each time that file is written, replaced, created or
  // deleted. Reports may come in bursts; the caller waits for them to
  // settle. A shell without a watcher (the command line) watches nothing.
  using FileChanged = std::function<void(const std::string& path)>;
  virtual void watch(const std::vector<std::string>& paths, FileChanged changed) {
    (void)paths;
    (void)changed;
  }
};

}  // namespace varnel::app

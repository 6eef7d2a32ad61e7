// A Shell whose answers are queued in advance and whose requests are all
// recorded: for tests, and for the loopback shell's test mode. An answer
// queue that runs dry answers like a cancelled dialog. Thread-safe.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/shell.h"

namespace varnel::app {

class ScriptedShell : public Shell {
 public:
  struct Answer {
    std::vector<std::string> paths;  // pickers: the paths chosen
    std::string label;               // message dialogs: the button chosen
    std::string error;               // when set, the dialog fails with it
  };

  struct Request {
    std::string kind;  // "openFiles", "openFolder", "saveFile", "message"
    std::string title;
    std::string detail;  // the message text, or the default file name
  };

  void queue(Answer answer);
  std::vector<Request> requests() const;
  std::vector<std::pair<std::string, std::string>> events() const;

  std::vector<std::string> openFiles(const std::string& title, const std::vector<FileFilter>& filters) override;
  std::string openFolder(const std::string& title) override;
  std::string saveFile(const std::string& title, const std::string& defaultName, const FileFilter& filter) override;
  std::string message(const MessageRequest& request) override;
  void emit(const std::string& event, const std::string& text) override;
  void watch(const std::vector<std::string>& paths, FileChanged changed) override;

  // The paths last given to watch, and a change report for one of them as a
  // watcher would send it; a path not watched reports nothing.
  std::vector<std::string> watched() const;
  void reportChange(const std::string& path) const;

 private:
  Answer next(Request request);

  mutable std::mutex mu_;
  std::deque<Answer> answers_;
  std::vector<Request> requests_;
  std::vector<std::pair<std::string, std::string>> events_;
  std::vector<std::string> watched_;
  FileChanged changed_;
};

}  // namespace varnel::app

// The command line's shell: no dialogs (pickers fail, questions are answered
// "Cancel"), notices go to standard error, progress is not shown.
#pragma once

#include <cstdio>

#include "app/shell.h"

namespace varnel::cli {

class CliShell : public app::Shell {
 public:
  std::vector<std::string> openFiles(const std::string&, const std::vector<app::FileFilter>&) override {
    throw app::ShellError("no file picker on the command line");
  }
  std::string openFolder(const std::string&) override { throw app::ShellError("no folder picker on the command line"); }
  std::string saveFile(const std::string&, const std::string&, const app::FileFilter&) override {
    throw app::ShellError("no save dialog on the command line");
  }
  std::string message(const app::MessageRequest&) override { return "Cancel"; }
  void emit(const std::string& event, const std::string& text) override {
    if (event == "notice") std::fprintf(stderr, "varnel-cli: %s\n", text.c_str());
  }
};

}  // namespace varnel::cli

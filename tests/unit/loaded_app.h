// A workspace on its own shell and temporary folder, for the suites that call
// App as the page does.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/app.h"
#include "temp_folder.h"

namespace varnel::test {

template <class Shell>
class LoadedApp : public ::testing::Test {
 protected:
  void SetUp() override { app.attach(shell); }

  // Loads one file and returns its ID.
  std::string load(const std::string& name, const std::string& text) {
    app.LoadPaths({files.write(name, text)});
    return app.Files().back().ID;
  }

  // The text of the operation error `call` throws.
  static std::string refusal(const std::function<void()>& call) {
    try {
      call();
    } catch (const app::OperationError& e) {
      return e.what();
    }
    return "no refusal";
  }

  TempFolder files;
  Shell shell;
  app::App app;
};

}  // namespace varnel::test

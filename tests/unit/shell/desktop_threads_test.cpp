// How the desktop shell's workers wait for the main thread: questions
// answered there, and no worker left waiting once the window is gone.
#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "shell/desktop/dialog_queue.h"
#include "shell/desktop/workers.h"

namespace varnel::shell::desktop {
namespace {

using namespace std::chrono_literals;

// This test's thread plays the main thread: it runs posted jobs until one
// has opened the dialog.
AnswerSink runUntilShown(AnswerSink& shown) {
  while (!shown) g_main_context_iteration(nullptr, TRUE);
  return shown;
}

TEST(DialogQueue, AWorkerGetsTheAnswerGivenOnTheMainThread) {
  DialogQueue dialogs;
  AnswerSink shown;
  auto asked = std::async(std::launch::async, [&] {
    return dialogs.ask([&](AnswerSink sink) { shown = std::move(sink); }, DialogAnswer{{}, "Cancel"});
  });
  AnswerSink answer = runUntilShown(shown);
  answer({{"/home/a/.env"}, ""});
  answer({{"/home/b/.env"}, ""});  // a dialog answers once
  EXPECT_EQ(asked.get().paths, std::vector<std::string>{"/home/a/.env"});
}

TEST(DialogQueue, ShutdownCancelsTheOpenDialogAndEveryLaterOne) {
  DialogQueue dialogs;
  AnswerSink shown;
  auto open = std::async(std::launch::async, [&] {
    return dialogs.ask([&](AnswerSink sink) { shown = std::move(sink); }, DialogAnswer{{}, "Cancel"});
  });
  AnswerSink late = runUntilShown(shown);
  dialogs.shutdown();
  EXPECT_EQ(open.get().label, "Cancel");
  late({{}, "Scan"});  // the window went away first: ignored

  bool showedAgain = false;
  const DialogAnswer after = dialogs.ask([&](AnswerSink) { showedAgain = true; }, DialogAnswer{{}, "Keep masked"});
  EXPECT_EQ(after.label, "Keep masked");
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_FALSE(showedAgain);
}

TEST(Workers, WaitReturnsOnceEveryJobHasEndedThrowingOrNot) {
  std::atomic<int> done = 0;
  {
    Workers workers;
    for (int i = 0; i < 8; ++i) {
      workers.run([&done, i] {
        if (i % 2) throw std::runtime_error("a failing job");
        ++done;
      });
    }
    workers.wait();
    EXPECT_EQ(done.load(), 4);
  }
}

}  // namespace
}  // namespace varnel::shell::desktop

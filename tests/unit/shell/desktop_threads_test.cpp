// How the desktop shell's workers wait for the main thread: questions
// answered there, and no worker left waiting once the window is gone; and
// how many of them run calls, and how they end.
#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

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
    Workers workers(3);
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

// Spins until `ready` holds; false if it still does not after a minute.
template <typename Ready>
bool eventually(Ready ready) {
  for (int i = 0; i < 60000 && !ready(); ++i) std::this_thread::sleep_for(1ms);
  return ready();
}

TEST(Workers, NeverRunMoreJobsAtOnceThanThreads) {
  std::promise<void> open;
  const std::shared_future<void> gate = open.get_future().share();
  std::atomic<int> inside = 0, most = 0, done = 0;
  Workers workers(2);
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(workers.run([&] {
      most = std::max(most.load(), ++inside);
      gate.wait();
      --inside;
      ++done;
    }));
  }
  ASSERT_TRUE(eventually([&] { return inside == 2; }));
  std::this_thread::sleep_for(20ms);  // room for a third, were there one
  EXPECT_EQ(inside.load(), 2);
  open.set_value();
  workers.wait();
  EXPECT_EQ(done.load(), 12) << "queued jobs run once a thread is free";
  EXPECT_EQ(most.load(), 2);
}

TEST(Workers, CloseDropsQueuedJobsAndWaitsForRunningOnes) {
  std::promise<void> open, started;
  const std::shared_future<void> gate = open.get_future().share();
  std::atomic<bool> firstEnded = false, queuedRan = false, closed = false;
  auto held = std::make_shared<int>(0);  // held by every job not yet destroyed
  Workers workers(1);
  workers.run([&] {
    started.set_value();
    gate.wait();
    firstEnded = true;
  });
  started.get_future().wait();
  for (int i = 0; i < 3; ++i) workers.run([&queuedRan, held] { queuedRan = true; });
  EXPECT_EQ(held.use_count(), 4);

  std::thread closer([&] {
    workers.close();
    closed = true;
  });
  EXPECT_TRUE(eventually([&] { return held.use_count() == 1; })) << "queued jobs are destroyed unrun";
  EXPECT_FALSE(closed) << "close waits for the running job";
  EXPECT_FALSE(workers.run([&queuedRan, held] { queuedRan = true; })) << "a closed pool takes no job";
  EXPECT_EQ(held.use_count(), 1) << "and destroys what it was given";

  open.set_value();
  closer.join();
  EXPECT_TRUE(firstEnded);
  EXPECT_FALSE(queuedRan);
  workers.close();  // again: nothing left to do
  workers.wait();   // and nothing to wait for
}

}  // namespace
}  // namespace varnel::shell::desktop

// Events held for the page between the backend and the event streams.
#include <gtest/gtest.h>

#include <thread>

#include "shell/web/event_hub.h"

namespace varnel::shell::web {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> take(EventHub& hub, EventHub::Listener& listener, std::size_t n) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < n; ++i) {
    const auto e = hub.next(listener, 1s);
    if (!e) break;
    out.push_back(std::to_string(e->seq) + " " + e->name + " " + e->text);
  }
  return out;
}

TEST(EventHub, EventsBeforeAnyListenerGoToTheFirst) {
  EventHub hub;
  hub.publish("notice", "Settings were unreadable. Safe defaults are active.");
  const auto first = hub.listen();
  EXPECT_EQ(first->baseline(), 0u);
  EXPECT_EQ(take(hub, *first, 1),
            std::vector<std::string>{"1 notice Settings were unreadable. Safe defaults are active."});
  const auto second = hub.listen();
  EXPECT_EQ(second->baseline(), 1u);
  EXPECT_FALSE(hub.next(*second, 0ms));
}

TEST(EventHub, EveryListenerGetsWhatCameAfterItSubscribed) {
  EventHub hub;
  const auto a = hub.listen();
  hub.publish("progress", "Imported 1 / 2 files");
  const auto b = hub.listen();
  hub.publish("progress", "Imported 2 / 2 files");
  EXPECT_EQ(take(hub, *a, 2), (std::vector<std::string>{"1 progress Imported 1 / 2 files",
                                                          "2 progress Imported 2 / 2 files"}));
  EXPECT_EQ(b->baseline(), 1u);
  EXPECT_EQ(take(hub, *b, 1), std::vector<std::string>{"2 progress Imported 2 / 2 files"});
  EXPECT_EQ(hub.published(), 2u);
}

TEST(EventHub, UntakenEventsOfTheLastListenerWaitForTheNext) {
  EventHub hub;
  const auto reloaded = hub.listen();
  hub.publish("progress", "a");
  hub.publish("progress", "b");
  take(hub, *reloaded, 1);
  hub.leave(reloaded);
  hub.publish("notice", "c");
  const auto next = hub.listen();
  EXPECT_EQ(next->baseline(), 1u);
  EXPECT_EQ(take(hub, *next, 2), (std::vector<std::string>{"2 progress b", "3 notice c"}));
}

TEST(EventHub, AListenerLeavingBesideAnotherLosesNothingForTheOther) {
  EventHub hub;
  const auto stays = hub.listen();
  const auto goes = hub.listen();
  hub.publish("progress", "a");
  hub.leave(goes);
  EXPECT_EQ(take(hub, *stays, 1), std::vector<std::string>{"1 progress a"});
  const auto later = hub.listen();
  EXPECT_FALSE(hub.next(*later, 0ms));  // "a" was delivered, not kept
}

TEST(EventHub, KeepsOnlyTheNewestThousandWhileNobodyListens) {
  EventHub hub;
  for (int i = 1; i <= 1005; ++i) hub.publish("progress", std::to_string(i));
  const auto listener = hub.listen();
  EXPECT_EQ(listener->baseline(), 5u);
  EXPECT_EQ(take(hub, *listener, 1), std::vector<std::string>{"6 progress 6"});
}

TEST(EventHub, AWaitingListenerWakesForAnEventAndForClosing) {
  EventHub hub;
  const auto listener = hub.listen();
  std::thread publisher([&] { hub.publish("notice", "x"); });
  const auto event = hub.next(*listener, 10s);
  publisher.join();
  ASSERT_TRUE(event);
  EXPECT_EQ(event->text, "x");

  std::thread closer([&] { hub.close(); });
  EXPECT_FALSE(hub.next(*listener, 10s));
  closer.join();
  EXPECT_TRUE(hub.closed());
}

}  // namespace
}  // namespace varnel::shell::web

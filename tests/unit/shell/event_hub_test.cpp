// Events handed from the backend to the page's event streams: live to the
// subscribers of the moment, and what start-up said to the first one only.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "shell/web/event_hub.h"

namespace varnel::shell::web {
namespace {

// What one subscriber was handed, as "seq name text" lines, held events
// first.
struct Page {
  explicit Page(EventHub& hub) {
    // The callback captures `this`, so each Page must stay where it was built while its
    // subscription lives; the tests never copy or move one.
    subscription = hub.subscribe([this](const Event& e) { seen.push_back(line(e)); });
    // Held events come back in the subscription itself rather than through the callback, so they
    // are copied here after subscribe returns and kept apart from `seen`.
    for (const Event& e : subscription.held) held.push_back(line(e));
  }
  // For seq 3, name "notice" and text "x" this gives "3 notice x".
  static std::string line(const Event& e) { return std::to_string(e.seq) + " " + e.name + " " + e.text; }

  EventHub::Subscription subscription;
  std::vector<std::string> held;
  std::vector<std::string> seen;
};

using Lines = std::vector<std::string>;

// An event published before open() is held: the first subscriber gets it as seq 1 in `held` with
// baseline 0. The second gets nothing held and baseline 1, the sequence number already used.
TEST(EventHub, WhatStartUpSaidGoesToTheFirstSubscriberAlone) {
  EventHub hub;
  hub.publish("notice", "Settings were unreadable. Safe defaults are active.");
  hub.open();
  Page first(hub);
  EXPECT_EQ(first.subscription.baseline, 0u);
  EXPECT_EQ(first.held, Lines{"1 notice Settings were unreadable. Safe defaults are active."});
  Page second(hub);
  EXPECT_EQ(second.subscription.baseline, 1u);
  EXPECT_TRUE(second.held.empty());

  // With both pages gone, a new subscriber is still handed nothing held, so the held event is
  // given out once only and not kept for reloads.
  hub.unsubscribe(first.subscription.id);
  hub.unsubscribe(second.subscription.id);
  Page reloaded(hub);
  EXPECT_TRUE(reloaded.held.empty());
}

// Events published after open() with no subscriber are dropped, yet they still use sequence
// numbers. The late page's baseline is 2 and its first live event arrives as seq 3.
TEST(EventHub, AnEventWithNobodyListeningReachesNoLaterSubscriber) {
  EventHub hub;
  hub.open();
  hub.publish("progress", "Imported 1 / 2 files");
  hub.publish("progress", "Imported 2 / 2 files");
  Page late(hub);
  EXPECT_EQ(late.subscription.baseline, 2u);
  EXPECT_TRUE(late.held.empty());
  EXPECT_TRUE(late.seen.empty());
  hub.publish("notice", "x");
  EXPECT_EQ(late.seen, Lines{"3 notice x"});
}

// Page b subscribes between the two publishes, so its baseline is 1 and it sees only seq 2. Page a
// sees both.
TEST(EventHub, EverySubscriberGetsWhatCameAfterItSubscribed) {
  EventHub hub;
  hub.open();
  Page a(hub);
  hub.publish("progress", "Imported 1 / 2 files");
  Page b(hub);
  hub.publish("progress", "Imported 2 / 2 files");
  EXPECT_EQ(a.seen, (Lines{"1 progress Imported 1 / 2 files", "2 progress Imported 2 / 2 files"}));
  EXPECT_EQ(b.subscription.baseline, 1u);
  EXPECT_EQ(b.seen, Lines{"2 progress Imported 2 / 2 files"});
  EXPECT_EQ(hub.published(), 2u);
  EXPECT_EQ(hub.subscribers(), 2u);
}

// Unsubscribing before the publish means `goes` is skipped while `stays` still gets seq 1.
TEST(EventHub, AnUnsubscribedPageIsHandedNothingMore) {
  EventHub hub;
  hub.open();
  Page stays(hub);
  Page goes(hub);
  hub.unsubscribe(goes.subscription.id);
  hub.publish("progress", "a");
  EXPECT_EQ(stays.seen, Lines{"1 progress a"});
  EXPECT_TRUE(goes.seen.empty());
  EXPECT_EQ(hub.subscribers(), 1u);
}

TEST(EventHub, ClosingDropsEverySubscriberForGood) {
  EventHub hub;
  hub.open();
  Page before(hub);
  // After close(), subscribing and publishing still return, but nothing is delivered and the
  // subscriber count stays at zero.
  hub.close();
  hub.publish("notice", "x");
  Page after(hub);
  hub.publish("notice", "y");
  EXPECT_TRUE(before.seen.empty());
  EXPECT_TRUE(after.seen.empty());
  EXPECT_EQ(hub.subscribers(), 0u);
}

// Handed on in publishing order, whichever thread publishes.
TEST(EventHub, ConcurrentPublishersDeliverInSequenceOrder) {
  EventHub hub;
  hub.open();
  std::vector<std::uint64_t> order;
  // `order` is appended without a lock, so the checks below hold only if deliveries never overlap.
  const auto subscription = hub.subscribe([&](const Event& e) { order.push_back(e.seq); });
  std::vector<std::thread> publishers;
  for (int t = 0; t < 4; ++t) {
    publishers.emplace_back([&] {
      for (int i = 0; i < 250; ++i) hub.publish("progress", "p");
    });
  }
  for (auto& p : publishers) p.join();
  ASSERT_EQ(order.size(), 1000u);
  // Four threads publishing 250 events each give 1000, and seq i+1 at position i means no gap,
  // duplicate or reordering across threads.
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i + 1);
  // Unsubscribes while `order`, captured by reference, is still alive.
  hub.unsubscribe(subscription.id);
}

}  // namespace
}  // namespace varnel::shell::web

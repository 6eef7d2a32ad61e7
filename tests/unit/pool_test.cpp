// The ordered worker pool: results in input order whatever the workers,
// a bounded number ahead, failures passed on.
#include "pool/ordered_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace varnel::pool {
namespace {

// Work of uneven length, so later inputs often finish first.
std::string uneven(std::size_t i) {
  // Seeded by the index, so each input gives the same result on any thread, after 0 to 19999
  // rounds of work.
  std::mt19937 spin{unsigned(i)};
  const int rounds = int(spin() % 20000);
  std::uint32_t x = 0;
  for (int r = 0; r < rounds; ++r) x += spin();
  return std::to_string(i) + ":" + std::to_string(x % 7);
}

TEST(OrderedPool, ResultsComeInInputOrderAsFromOneWorker) {
  std::vector<std::string> alone, pooled;
  // With one worker, results arrive in plain input order, and that run is the reference for every
  // pooled run.
  runInOrder<std::string>(500, 1, uneven, [&](std::string&& r) { alone.push_back(r); });
  for (const unsigned workers : {2u, 3u, 8u, 64u}) {
    pooled.clear();
    runInOrder<std::string>(500, workers, uneven, [&](std::string&& r) { pooled.push_back(r); });
    EXPECT_EQ(pooled, alone) << workers << " workers";
  }
  std::vector<std::string> none;
  // With zero inputs the taker is never called.
  runInOrder<std::string>(0, 8, uneven, [&](std::string&& r) { none.push_back(r); });
  EXPECT_TRUE(none.empty());
}

TEST(OrderedPool, OnlyAFewResultsWaitAhead) {
  constexpr unsigned workers = 4;
  std::atomic<std::size_t> started{0};
  std::size_t taken = 0, mostAhead = 0;
  runInOrder<std::size_t>(
      300, workers,
      [&](std::size_t i) {
        ++started;
        return i;
      },
      [&](std::size_t&& i) {
        EXPECT_EQ(i, taken);
        ++taken;
        // started minus taken is how many inputs were begun but not yet handed over. yield gives
        // the workers time to race ahead.
        mostAhead = std::max(mostAhead, started.load() - taken);
        std::this_thread::yield();
      });
  EXPECT_EQ(taken, 300u);
  // With 4 workers the bound is 9 times runLength(300, 4).
  EXPECT_LE(mostAhead, (2 * workers + 1) * runLength(300, workers)) << "two runs a worker, and the one taken";
}

TEST(OrderedPool, AWorkersFailureReachesTheCallerAtItsTurn) {
  for (const unsigned workers : {1u, 4u}) {
    std::vector<std::size_t> taken;
    const auto run = [&] {
      runInOrder<std::size_t>(
          100, workers,
          [](std::size_t i) {
            // Input 40 throws. With one or four workers, results 0 to 39 are handed over first and
            // then the failure reaches the caller.
            if (i == 40) throw std::runtime_error("input 40");
            return i;
          },
          [&](std::size_t&& i) { taken.push_back(i); });
    };
    EXPECT_THROW(run(), std::runtime_error) << workers;
    EXPECT_EQ(taken.size(), 40u) << "every input before it was taken";
  }
}

TEST(OrderedPool, TheCallersFailureStopsTheWorkers) {
  std::atomic<std::size_t> worked{0};
  const auto run = [&] {
    runInOrder<std::size_t>(
        100000, 4,
        [&](std::size_t i) {
          ++worked;
          return i;
        },
        [](std::size_t&& i) {
          // The taker throws after receiving 0 to 9.
          if (i == 10) throw std::runtime_error("output failed");
        });
  };
  EXPECT_THROW(run(), std::runtime_error);
  // Work must stop near the failure, at most 11 plus 9 runLength, rather than run all 100000
  // inputs.
  EXPECT_LE(worked.load(), 11u + 9u * runLength(100000, 4)) << "no worker ran past the window";
  EXPECT_LT(worked.load(), 100000u);
}

}  // namespace
}  // namespace varnel::pool

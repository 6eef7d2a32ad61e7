/*
 * Checks KeyMerge, which walks several ViewIndex sources together and on each call to next fills a
 * group with the occurrences of one key. A seeded random test builds documents from awkward keys
 * and compares each group, in turn, with a std::map from key to the ascending list of source
 * numbers holding it. Null sources are skipped, and next returns false once every key has been
 * given out.
 */
#include "views/key_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "views/view_index.h"

namespace varnel::config {
namespace {

// Keys that share long prefixes, differ only past the eighth byte, are
// prefixes of each other or hold bytes above 0x7F, so that the quick
// comparison on the first eight bytes is not enough.
std::string someKey(std::mt19937& rnd) {
  // The stems include the empty string and "service_", which is a prefix of "service_0".
  static const std::vector<std::string> stems = {"service_", "service_0", "a", "", "\xC3\xA9t\xC3\xA9", "B", "_x"};
  std::string key = stems[rnd() % stems.size()];
  // Appends zero to three characters drawn from five, one of them the byte 0xFF.
  for (std::uint32_t n = rnd() % 4; n > 0; --n) key += char("ab.\xFF$"[rnd() % 5]);
  // An empty result becomes "$", so no key is empty.
  return key.empty() ? "$" : key;
}

TEST(KeyMerge, MatchesAnOrderedUnionForAnyNumberOfDocuments) {
  std::mt19937 rnd(7);
  for (const std::size_t count : {1u, 2u, 3u, 5u, 8u, 37u, 64u, 100u}) {
    std::vector<Document> docs(count);
    std::map<std::string, std::vector<std::uint32_t>> expected;  // key -> sources holding it
    for (std::uint32_t d = 0; d < count; ++d) {
      std::map<std::string, bool> keys;
      // The map drops repeats, so a document holds each key at most once. The shuffle then makes
      // insertion order differ from key order.
      for (std::uint32_t n = rnd() % 12; n > 0; --n) keys[someKey(rnd)] = true;
      std::vector<std::string> shuffled;
      for (const auto& [key, _] : keys) shuffled.push_back(key);
      std::shuffle(shuffled.begin(), shuffled.end(), rnd);
      for (const auto& key : shuffled) {
        docs[d].Add(key, ValueType::string, "v", 0);
        // d rises, so each holder list is ascending, and a group must list its sources in that
        // order.
        expected[key].push_back(d);
      }
    }
    // indexes owns the ViewIndex objects, so the raw pointers in sources stay valid for the whole
    // merge.
    std::vector<std::shared_ptr<const ViewIndex>> indexes;
    std::vector<const ViewIndex*> sources;
    for (const Document& doc : docs) {
      indexes.push_back(buildViewIndex(doc));
      sources.push_back(indexes.back().get());
    }
    // Source 1 is removed from every holder list, and any key left with no holder is dropped,
    // since a null source must contribute nothing.
    if (count > 2) sources[1] = nullptr;  // a document that takes no part
    if (count > 2) {
      for (auto& [key, holders] : expected) std::erase(holders, 1u);
      std::erase_if(expected, [](const auto& item) { return item.second.empty(); });
    }

    KeyMerge merge(sources);
    std::vector<Occurrence> group;
    auto want = expected.begin();
    while (merge.next(group)) {
      ASSERT_NE(want, expected.end()) << count;
      std::vector<std::uint32_t> holders;
      for (const Occurrence& o : group) {
        EXPECT_EQ(docs[o.source].Entries[o.entry].Key, want->first);
        holders.push_back(o.source);
      }
      EXPECT_EQ(holders, want->second) << count << " " << want->first;
      ++want;
    }
    // Fails if the merge stopped before giving out every expected key.
    EXPECT_EQ(want, expected.end()) << count;
  }
}

TEST(KeyMerge, NoSources) {
  KeyMerge none({});
  std::vector<Occurrence> group;
  EXPECT_FALSE(none.next(group));
  // A list made only of null sources behaves like an empty list.
  KeyMerge empty({nullptr, nullptr});
  EXPECT_FALSE(empty.next(group));
}

}  // namespace
}  // namespace varnel::config

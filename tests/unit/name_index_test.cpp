/*
 * Checks NameIndex, which maps string_view names to uint32 numbers. insert keeps the first number
 * stored for a name and returns it together with whether the name was new, while find returns
 * NameIndex::none for an unknown name. The tests cover names that are prefixes of each other, the
 * empty name, and 5000 names added with and without an earlier reserve.
 */
#include "model/name_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnel::config {
namespace {

TEST(NameIndex, KeepsTheFirstNumberOfEachName) {
  NameIndex index;
  EXPECT_EQ(index.find("A"), NameIndex::none);
  EXPECT_EQ(index.insert("A", 7), std::make_pair(std::uint32_t(7), true));
  // A repeated insert returns the stored 7 and false, and the 9 is discarded.
  EXPECT_EQ(index.insert("A", 9), std::make_pair(std::uint32_t(7), false));
  EXPECT_EQ(index.find("A"), 7u);
  EXPECT_EQ(index.size(), 1u);
}

TEST(NameIndex, TellsApartNamesThatShareBytes) {
  NameIndex index;
  const std::string text = "ABABC";
  const std::string_view whole(text);
  // All three views point into one buffer and share leading bytes, so a lookup must match the
  // length as well as the bytes.
  index.insert(whole.substr(0, 2), 0);  // "AB"
  index.insert(whole.substr(0, 3), 1);  // "ABA"
  // The empty name is a key of its own and gets a real number, not none.
  index.insert(whole.substr(0, 0), 2);  // ""
  EXPECT_EQ(index.find("AB"), 0u);
  EXPECT_EQ(index.find("ABA"), 1u);
  EXPECT_EQ(index.find(""), 2u);
  EXPECT_EQ(index.find("A"), NameIndex::none);
  EXPECT_EQ(index.find("ABAB"), NameIndex::none);
}

TEST(NameIndex, FindsEveryNameAfterGrowing) {
  std::vector<std::string> names;
  for (int i = 0; i < 5000; ++i) names.push_back("KEY_" + std::to_string(i));
  NameIndex grown, reserved;
  // One index grows as names arrive while the other reserves room first, and both must still find
  // every name.
  reserved.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_TRUE(grown.insert(names[i], std::uint32_t(i)).second);
    EXPECT_TRUE(reserved.insert(names[i], std::uint32_t(i)).second);
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    ASSERT_EQ(grown.find(names[i]), i);
    ASSERT_EQ(reserved.find(names[i]), i);
  }
  // One past the inserted range, so a near miss finds nothing.
  EXPECT_EQ(grown.find("KEY_5000"), NameIndex::none);
  EXPECT_EQ(grown.size(), names.size());
}

}  // namespace
}  // namespace varnel::config

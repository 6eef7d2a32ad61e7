#include "model/byte_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace varnel::config {
namespace {

TEST(ByteBlock, GrowingPastALargePageKeepsTheContent) {
  ByteBlock block(5);
  std::memcpy(block.data(), "hello", 5);
  block.setSize(5);
  for (const std::size_t capacity : {std::size_t(64), std::size_t(3) << 20, std::size_t(9) << 20}) {
    block.grow(capacity);
    ASSERT_GE(block.capacity(), capacity);
    EXPECT_EQ(block.view(), "hello");
  }
  block.data()[block.capacity() - 1] = 'x';  // the whole capacity is writable
  ByteBlock moved(std::move(block));
  EXPECT_EQ(moved.view(), "hello");
  EXPECT_EQ(block.view(), "");
}

}  // namespace
}  // namespace varnel::config

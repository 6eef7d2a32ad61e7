/*
 * Owns one buffer from allocateLarge, released with std::free. Moves hand the buffer over and
 * leave the source empty, and grow copies the content into a larger block that then replaces this
 * one.
 */
#include "model/byte_block.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "model/huge_pages.h"

namespace varnel::config {

ByteBlock::ByteBlock(std::size_t capacity)
    : data_(static_cast<char*>(allocateLarge(capacity))), capacity_(capacity) {}

ByteBlock::ByteBlock(ByteBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

ByteBlock& ByteBlock::operator=(ByteBlock&& other) noexcept {
  // The old buffer moves into this local, which frees it when the function returns.
  ByteBlock gone(std::move(*this));
  data_ = std::exchange(other.data_, nullptr);
  size_ = std::exchange(other.size_, 0);
  capacity_ = std::exchange(other.capacity_, 0);
  return *this;
}

ByteBlock::~ByteBlock() { std::free(data_); }

void ByteBlock::setSize(std::size_t size) { size_ = std::min(size, capacity_); }

void ByteBlock::grow(std::size_t capacity) {
  if (capacity <= capacity_) return;
  // If allocating the larger block throws, this block is left as it was.
  ByteBlock larger(capacity);
  if (size_ > 0) std::memcpy(larger.data_, data_, size_);
  larger.size_ = size_;
  *this = std::move(larger);
}

}  // namespace varnel::config

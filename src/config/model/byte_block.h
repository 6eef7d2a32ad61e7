// A run of bytes filled once and then read, such as a file's text. Its
// memory comes from allocateLarge, so a large block fills in huge pages: on a
// virtual machine the small pages' faults are most of the cost of reading a
// file of a few megabytes. The bytes are not cleared first; only the first
// size() of them are meaningful.
#pragma once

#include <cstddef>
#include <string_view>

namespace varnel::config {

class ByteBlock {
 public:
  ByteBlock() = default;
  explicit ByteBlock(std::size_t capacity);
  ByteBlock(ByteBlock&& other) noexcept;
  ByteBlock& operator=(ByteBlock&& other) noexcept;
  ByteBlock(const ByteBlock&) = delete;
  ByteBlock& operator=(const ByteBlock&) = delete;
  ~ByteBlock();

  char* data() { return data_; }
  std::size_t capacity() const { return capacity_; }
  std::size_t size() const { return size_; }
  // At most capacity(); the bytes before it are the block's content.
  void setSize(std::size_t size);
  // Moves to a block of at least `capacity` bytes, keeping the content.
  void grow(std::size_t capacity);
  std::string_view view() const { return {data_, size_}; }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace varnel::config

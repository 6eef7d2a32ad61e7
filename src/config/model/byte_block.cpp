#include "model/byte_block.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace varnel::config {

namespace {

constexpr std::size_t largePage = std::size_t(2) << 20;

std::size_t roundUp(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }

// A mapping aligned to a large page, so that every 2 MiB of it can be one.
char* mapLarge(std::size_t bytes) {
  const std::size_t reserved = bytes + largePage;
  void* start = ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (start == MAP_FAILED) throw std::bad_alloc();
  const auto first = reinterpret_cast<std::uintptr_t>(start);
  const auto aligned = roundUp(first, largePage);
  if (aligned > first) ::munmap(start, aligned - first);
  const std::size_t tail = reserved - (aligned - first) - bytes;
  if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + bytes), tail);
  ::madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
  return reinterpret_cast<char*>(aligned);
}

}  // namespace

ByteBlock::ByteBlock(std::size_t capacity) {
  if (capacity >= largePage) {
    capacity_ = roundUp(capacity, largePage);
    data_ = mapLarge(capacity_);
    mapped_ = true;
    return;
  }
  capacity_ = capacity;
  data_ = static_cast<char*>(std::malloc(std::max<std::size_t>(capacity, 1)));
  if (data_ == nullptr) throw std::bad_alloc();
}

ByteBlock::ByteBlock(ByteBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      mapped_(std::exchange(other.mapped_, false)) {}

ByteBlock& ByteBlock::operator=(ByteBlock&& other) noexcept {
  ByteBlock gone(std::move(*this));
  data_ = std::exchange(other.data_, nullptr);
  size_ = std::exchange(other.size_, 0);
  capacity_ = std::exchange(other.capacity_, 0);
  mapped_ = std::exchange(other.mapped_, false);
  return *this;
}

ByteBlock::~ByteBlock() {
  if (mapped_) {
    ::munmap(data_, capacity_);
  } else {
    std::free(data_);
  }
}

void ByteBlock::setSize(std::size_t size) { size_ = std::min(size, capacity_); }

void ByteBlock::grow(std::size_t capacity) {
  if (capacity <= capacity_) return;
  ByteBlock larger(capacity);
  if (size_ > 0) std::memcpy(larger.data_, data_, size_);
  larger.size_ = size_;
  *this = std::move(larger);
}

}  // namespace varnel::config

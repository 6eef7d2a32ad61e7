#include "model/text_store.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace varnel::config {

namespace {

// Blocks double from the first size up to the largest; a text longer than
// that gets a block of its own.
constexpr std::size_t firstBlock = 4 * 1024;
constexpr std::size_t largestBlock = 1024 * 1024;

}  // namespace

bool TextStore::holds(std::string_view text) const {
  if (text.empty()) return false;
  const std::less_equal<const char*> notAfter;
  for (auto block = blocks_.rbegin(); block != blocks_.rend(); ++block) {
    const char* begin = block->data.get();
    if (notAfter(begin, text.data()) && notAfter(text.data() + text.size(), begin + block->used)) return true;
  }
  return false;
}

char* TextStore::reserve(std::size_t size) {
  if (blocks_.empty() || blocks_.back().size - blocks_.back().used < size) {
    const std::size_t grown = blocks_.empty() ? firstBlock : std::min(blocks_.back().size * 2, largestBlock);
    const std::size_t blockSize = std::max(grown, size);
    Block block{std::make_unique_for_overwrite<char[]>(blockSize), blockSize, 0};
    // A nearly full block is left behind; one with room stays last for the
    // small texts that follow a long one.
    if (!blocks_.empty() && size > grown) {
      blocks_.insert(blocks_.end() - 1, std::move(block));
      Block& own = blocks_[blocks_.size() - 2];
      own.used = size;
      used_ += size;
      return own.data.get();
    }
    blocks_.push_back(std::move(block));
  }
  Block& last = blocks_.back();
  char* at = last.data.get() + last.used;
  last.used += size;
  used_ += size;
  return at;
}

std::string_view TextStore::keep(std::string_view text) { return holds(text) ? text : copy(text); }

std::string_view TextStore::copy(std::string_view text) {
  if (text.empty()) return {};
  char* at = reserve(text.size());
  std::memcpy(at, text.data(), text.size());
  return {at, text.size()};
}

}  // namespace varnel::config

// The storage a document keeps its texts in: keys, values, diagnostic
// arguments. Texts are copied into large blocks and handed out as views; a
// block never moves or shrinks, so a view stays valid for as long as the store
// lives, and moving the store keeps them valid too. One allocation serves many
// thousands of texts where a string per text would take one each.
//
//   TextStore store;
//   std::string_view kept = store.keep(readerText);  // readerText may go now
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace varnel::config {

class TextStore {
 public:
  TextStore() = default;
  TextStore(TextStore&&) noexcept = default;
  TextStore& operator=(TextStore&&) noexcept = default;
  // A copy starts empty: its owner copies the texts it still uses (see
  // Document), so views into the original are never shared between owners.
  TextStore(const TextStore&) {}
  TextStore& operator=(const TextStore&) { return *this; }

  // A view of `text` that lives as long as the store: `text` itself when the
  // store already holds it, otherwise a copy.
  std::string_view keep(std::string_view text);

  // A copy of `text` that lives as long as the store.
  std::string_view copy(std::string_view text);

  // True when `text` lies inside one of the store's blocks.
  bool holds(std::string_view text) const;

  // Space for `size` bytes to be filled by the caller before the next keep.
  char* reserve(std::size_t size);

  std::size_t bytes() const { return used_; }  // bytes handed out so far

 private:
  struct Block {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    std::size_t used = 0;
  };
  std::vector<Block> blocks_;
  std::size_t used_ = 0;
};

}  // namespace varnel::config

// The status words of one row while it is being worked out: at most eight,
// kept in the order they were added, without allocating, so the comparisons
// can test every row against a filter and build text lists only for the rows
// on the page. Pure value type.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::config {

class StatusWords {
 public:
  void add(std::string_view word) {
    if (size_ < words_.size()) words_[size_++] = word;
  }
  bool empty() const { return size_ == 0; }
  bool contains(std::string_view word) const { return std::find(begin(), end(), word) != end(); }
  const std::string_view* begin() const { return words_.data(); }
  const std::string_view* end() const { return words_.data() + size_; }
  std::vector<std::string> strings() const { return {begin(), end()}; }

 private:
  std::array<std::string_view, 8> words_{};
  std::size_t size_ = 0;
};

}  // namespace varnel::config

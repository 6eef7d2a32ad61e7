// "a,b" as {"a", "b"}: how options and files list several words in one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varnel::cli {

inline std::vector<std::string> splitCommas(std::string_view text) {
  std::vector<std::string> words;
  while (true) {
    const std::size_t comma = text.find(',');
    words.emplace_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return words;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace varnel::cli

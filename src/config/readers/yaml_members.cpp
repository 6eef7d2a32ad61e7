/*
 * Sorts a mapping's key positions by name into one shared list. From that list it derives the last
 * key of each name and which keys repeat an earlier one. Each function works only on the list's
 * tail, from `from` on.
 */
#include "readers/yaml_members.h"

#include <algorithm>

namespace varnel::config {

namespace {

std::string_view nameAt(const YamlNode& mapping, std::uint32_t key) { return mapping.content[key]->value; }

}  // namespace

void appendByName(const YamlNode& mapping, std::vector<std::uint32_t>& order) {
  const std::size_t from = order.size();
  for (std::uint32_t key = 0; key + 1 < mapping.content.size(); key += 2) order.push_back(key);
  const auto before = [&](std::uint32_t a, std::uint32_t b) {
    const int byName = nameAt(mapping, a).compare(nameAt(mapping, b));
    // Ties break on position, which is file order, so within a run of equal names the last entry
    // is the key written last.
    return byName < 0 || (byName == 0 && a < b);
  };
  const auto first = order.begin() + std::ptrdiff_t(from);
  // Keys often stand in order already, as in generated files.
  if (!std::is_sorted(first, order.end(), before)) std::sort(first, order.end(), before);
}

void keepLastOfEachName(const YamlNode& mapping, std::vector<std::uint32_t>& order, std::size_t from) {
  std::size_t kept = from;
  for (std::size_t k = from; k < order.size(); ++k) {
    const bool lastOfName = k + 1 == order.size() || nameAt(mapping, order[k]) != nameAt(mapping, order[k + 1]);
    // Compacts in place: for names b, a, b at positions 0, 2, 4, the sorted tail 2, 0, 4 keeps 2
    // and 4.
    if (lastOfName) order[kept++] = order[k];
  }
  order.resize(kept);
}

void appendRepeats(const YamlNode& mapping, const std::vector<std::uint32_t>& order, std::size_t from,
                   std::vector<bool>& repeats) {
  const std::size_t first = repeats.size();
  repeats.resize(first + (order.size() - from));
  for (std::size_t k = from + 1; k < order.size(); ++k) {
    if (nameAt(mapping, order[k]) == nameAt(mapping, order[k - 1])) repeats[first + order[k] / 2] = true;
  }
}

}  // namespace varnel::config

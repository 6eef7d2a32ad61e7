// The keys of one YAML mapping in byte order of name, for the reader's two
// walks: the check warns about a key whose name an earlier key has, and the
// entries show each name once, with the value of its last key.
//
//   std::vector<std::uint32_t> order;         // shared by nested mappings
//   const std::size_t from = order.size();
//   appendByName(mapping, order);             // positions of keys in content
//   keepLastOfEachName(mapping, order, from);
//   ...
//   order.resize(from);
//
// Sorting costs O(n log n) per mapping, however many keys repeat.
// Pure; safe to call from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "readers/yaml_events.h"

namespace varnel::config {

// Appends the positions in `mapping.content` of its keys, in byte order of
// name and, among equal names, in file order.
void appendByName(const YamlNode& mapping, std::vector<std::uint32_t>& order);

// Of each run of equal names in `order` from `from` on, keeps only the last.
void keepLastOfEachName(const YamlNode& mapping, std::vector<std::uint32_t>& order, std::size_t from);

// One flag per key of `mapping` appended to `repeats`, in file order: whether
// an earlier key has the same name. `order` holds the keys as appendByName
// left them, from `from` on.
void appendRepeats(const YamlNode& mapping, const std::vector<std::uint32_t>& order, std::size_t from,
                   std::vector<bool>& repeats);

}  // namespace varnel::config

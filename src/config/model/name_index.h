// A lookup from names to small numbers, for readers that meet each of tens
// of thousands of names once or twice: which entry a name defines. The slots
// lie in one flat array and carry each name's hash, so a lookup mostly
// touches one cache line, where a node-based map chases a pointer per name.
//
//   NameIndex index;
//   index.reserve(expectedNames);
//   if (!index.insert(name, next).second) ...  // the name was there already
//
// The names are views: their bytes must outlive the index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace varnel::config {

class NameIndex {
 public:
  static constexpr std::uint32_t none = UINT32_MAX;

  // Room for `names` names without growing.
  void reserve(std::size_t names);

  // The number held for `name`, or none.
  std::uint32_t find(std::string_view name) const;

  // Holds `number` for `name` unless the name is there already; returns the
  // number held and whether it was added now.
  std::pair<std::uint32_t, bool> insert(std::string_view name, std::uint32_t number);

  std::size_t size() const { return size_; }

 private:
  struct Slot {
    const char* name = nullptr;  // null for a free slot
    std::uint32_t length = 0;
    std::uint32_t hash = 0;
    std::uint32_t number = none;
  };

  static std::uint32_t hashOf(std::string_view name);
  std::size_t slotOf(std::string_view name, std::uint32_t hash) const;
  void grow(std::size_t slots);

  std::vector<Slot> slots_;  // a power of two in size, at most half full
  std::size_t size_ = 0;
};

}  // namespace varnel::config

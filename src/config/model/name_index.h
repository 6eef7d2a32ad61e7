// A lookup from names to small numbers, for readers that meet each of tens
// of thousands of names once or twice: which entry a name defines. The slots
// are eight bytes, a hash and a place, in one flat array: most lookups are of
// names not held yet, and those are answered by the slot alone, from a table
// small enough to stay mostly in cache. Only a matching hash leads on to the
// name itself.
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

#include "model/huge_pages.h"

namespace varnel::config {

class NameIndex {
 public:
  static constexpr std::uint32_t none = UINT32_MAX;

  // Room for `names` names without growing.
  void reserve(std::size_t names);

  // Starts bringing the slot of `name` into cache, for a lookup of it a
  // little later: work done in between hides the wait for memory.
  void prefetch(std::string_view name) const;

  // The number held for `name`, or none.
  std::uint32_t find(std::string_view name) const;

  // Holds `number` for `name` unless the name is there already; returns the
  // number held and whether it was added now.
  std::pair<std::uint32_t, bool> insert(std::string_view name, std::uint32_t number);

  std::size_t size() const { return held_.size(); }

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t place = none;  // in held_; none for a free slot
  };
  struct Held {
    std::string_view name;
    std::uint32_t number;
  };

  static std::uint32_t hashOf(std::string_view name);
  // The slot that holds `name`, or the free slot where it would go.
  std::size_t slotOf(std::string_view name, std::uint32_t hash) const;
  void grow(std::size_t slots);

  // Lookups land anywhere in the table: with small pages nearly each one
  // would also miss the processor's cache of page addresses.
  std::vector<Slot, HugePageAllocator<Slot>> slots_;  // a power of two in number, at most half full
  std::vector<Held, HugePageAllocator<Held>> held_;   // in the order added
};

}  // namespace varnel::config

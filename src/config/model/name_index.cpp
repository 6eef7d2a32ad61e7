#include "model/name_index.h"

#include <bit>
#include <cstring>
#include <functional>

namespace varnel::config {

std::uint32_t NameIndex::hashOf(std::string_view name) {
  const std::size_t h = std::hash<std::string_view>{}(name);
  return std::uint32_t(h ^ (h >> 32));
}

// The slot that holds `name`, or the free slot where it would go.
std::size_t NameIndex::slotOf(std::string_view name, std::uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.name == nullptr) return at;
    if (slot.hash == hash && slot.length == name.size() &&
        (name.empty() || std::memcmp(slot.name, name.data(), name.size()) == 0)) {
      return at;
    }
  }
}

void NameIndex::grow(std::size_t slots) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(slots, Slot{});
  for (const Slot& slot : old) {
    if (slot.name == nullptr) continue;
    const std::size_t mask = slots - 1;
    std::size_t at = slot.hash & mask;
    while (slots_[at].name != nullptr) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

void NameIndex::reserve(std::size_t names) {
  const std::size_t wanted = std::bit_ceil(std::max<std::size_t>(16, 2 * names));
  if (wanted > slots_.size()) grow(wanted);
}

std::uint32_t NameIndex::find(std::string_view name) const {
  if (slots_.empty()) return none;
  return slots_[slotOf(name, hashOf(name))].number;
}

std::pair<std::uint32_t, bool> NameIndex::insert(std::string_view name, std::uint32_t number) {
  if (2 * (size_ + 1) > slots_.size()) reserve(size_ + 1);
  const std::uint32_t hash = hashOf(name);
  Slot& slot = slots_[slotOf(name, hash)];
  if (slot.name != nullptr) return {slot.number, false};
  // An empty name still needs a non-null pointer to mark its slot taken.
  slot = Slot{name.data() != nullptr ? name.data() : "", std::uint32_t(name.size()), hash, number};
  ++size_;
  return {number, true};
}

}  // namespace varnel::config

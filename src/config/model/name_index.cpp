#include "model/name_index.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace varnel::config {

// Eight bytes at a time, each folded in with a multiply, then mixed so that
// the low bits, which pick the slot, depend on every byte. Names are short:
// this costs a few cycles where a general-purpose string hash costs dozens.
std::uint32_t NameIndex::hashOf(std::string_view name) {
  constexpr std::uint64_t k = 0x9E3779B97F4A7C15ULL;
  std::uint64_t h = name.size() * k;
  const char* p = name.data();
  std::size_t left = name.size();
  for (; left >= 8; p += 8, left -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    h = std::rotl((h ^ word) * k, 29);
  }
  if (left > 0) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, left);
    h = std::rotl((h ^ word) * k, 29);
  }
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDULL;
  h ^= h >> 33;
  return std::uint32_t(h);
}

std::size_t NameIndex::slotOf(std::string_view name, std::uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot slot = slots_[at];
    if (slot.place == none) return at;
    if (slot.hash == hash && held_[slot.place].name == name) return at;
  }
}

void NameIndex::grow(std::size_t slots) {
  slots_.assign(slots, Slot{});
  const std::size_t mask = slots - 1;
  for (std::uint32_t place = 0; place < held_.size(); ++place) {
    const std::uint32_t hash = hashOf(held_[place].name);
    std::size_t at = hash & mask;
    while (slots_[at].place != none) at = (at + 1) & mask;
    slots_[at] = Slot{hash, place};
  }
}

void NameIndex::reserve(std::size_t names) {
  const std::size_t wanted = std::bit_ceil(std::max<std::size_t>(16, 2 * names));
  if (wanted > slots_.size()) grow(wanted);
  held_.reserve(names);
}

void NameIndex::prefetch(std::string_view name) const {
  if (slots_.size() != 0) __builtin_prefetch(&slots_[hashOf(name) & (slots_.size() - 1)]);
}

std::uint32_t NameIndex::find(std::string_view name) const {
  if (slots_.size() == 0) return none;
  const Slot slot = slots_[slotOf(name, hashOf(name))];
  return slot.place == none ? none : held_[slot.place].number;
}

std::pair<std::uint32_t, bool> NameIndex::insert(std::string_view name, std::uint32_t number) {
  if (2 * (held_.size() + 1) > slots_.size()) grow(std::bit_ceil(std::max<std::size_t>(16, 4 * (held_.size() + 1))));
  const std::uint32_t hash = hashOf(name);
  Slot& slot = slots_[slotOf(name, hash)];
  if (slot.place != none) return {held_[slot.place].number, false};
  slot = Slot{hash, std::uint32_t(held_.size())};
  held_.push_back(Held{name, number});
  return {number, true};
}

}  // namespace varnel::config

#include "model/name_index.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

namespace varnel::config {

namespace {

constexpr std::size_t hugePage = 2 * 1024 * 1024;

}  // namespace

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
  const std::size_t mask = slotCount_ - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot slot = slots_[at];
    if (slot.place == none) return at;
    if (slot.hash == hash && held_[slot.place].name == name) return at;
  }
}

void NameIndex::grow(std::size_t slots) {
  const std::size_t bytes = slots * sizeof(Slot);
  const std::size_t alignment = bytes >= hugePage ? hugePage : 64;
  Slot* fresh = static_cast<Slot*>(std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment));
  if (fresh == nullptr) throw std::bad_alloc();
  if (bytes >= hugePage) madvise(fresh, bytes, MADV_HUGEPAGE);
  std::fill(fresh, fresh + slots, Slot{});
  slots_.reset(fresh);
  slotCount_ = slots;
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
  if (wanted > slotCount_) grow(wanted);
  held_.reserve(names);
}

void NameIndex::prefetch(std::string_view name) const {
  if (slotCount_ != 0) __builtin_prefetch(&slots_[hashOf(name) & (slotCount_ - 1)]);
}

std::uint32_t NameIndex::find(std::string_view name) const {
  if (slotCount_ == 0) return none;
  const Slot slot = slots_[slotOf(name, hashOf(name))];
  return slot.place == none ? none : held_[slot.place].number;
}

std::pair<std::uint32_t, bool> NameIndex::insert(std::string_view name, std::uint32_t number) {
  if (2 * (held_.size() + 1) > slotCount_) grow(std::bit_ceil(std::max<std::size_t>(16, 4 * (held_.size() + 1))));
  const std::uint32_t hash = hashOf(name);
  Slot& slot = slots_[slotOf(name, hash)];
  if (slot.place != none) return {held_[slot.place].number, false};
  slot = Slot{hash, std::uint32_t(held_.size())};
  held_.push_back(Held{name, number});
  return {number, true};
}

}  // namespace varnel::config

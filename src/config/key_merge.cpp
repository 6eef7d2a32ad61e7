/*
 * Merges several documents' key-sorted indexes into one ascending walk, using a binary min-heap
 * with one cursor per document that still has keys. The constructor seeds each cursor at its
 * index's first key. next pops every cursor standing on the least key, and advanceTop moves each
 * one on or drops it, restoring heap order with siftDown.
 */
#include "config/key_merge.h"

#include <algorithm>

namespace varnel::config {

KeyMerge::KeyMerge(std::vector<KeySource> sources) : sources_(std::move(sources)) {
  for (std::uint32_t s = 0; s < sources_.size(); ++s) {
    const KeySource& src = sources_[s];
    // A null or empty index gets no cursor, so the heap holds only sources with a key left.
    if (src.index == nullptr || src.index->byKey.empty()) continue;
    heap_.push_back({src.doc->Entries[src.index->byKey[0]].Key, s, 0});
  }
  std::make_heap(heap_.begin(), heap_.end(), after);
}

bool KeyMerge::after(const Cursor& a, const Cursor& b) {
  const int order = a.key.compare(b.key);
  // Ties on key break by source position, so the occurrences of one key leave the heap in source
  // order.
  return order != 0 ? order > 0 : a.source > b.source;
}

bool KeyMerge::next(std::vector<Occurrence>& group) {
  group.clear();
  if (heap_.empty()) return false;
  const std::string_view key = heap_.front().key;  // stays valid: it points into a document
  while (!heap_.empty() && heap_.front().key == key) {
    const Cursor& top = heap_.front();
    const std::uint32_t entry = sources_[top.source].index->byKey[top.rank];
    // A source's second entry for the same key surfaces right after its first, since its cursor
    // keeps the same source number and earlier sources are already popped; comparing with the last
    // occurrence therefore drops it.
    if (group.empty() || group.back().source != top.source) group.push_back({top.source, entry});
    advanceTop();
  }
  return true;
}

void KeyMerge::advanceTop() {
  Cursor& top = heap_.front();
  const KeySource& src = sources_[top.source];
  if (++top.rank < src.index->byKey.size()) {
    top.key = src.doc->Entries[src.index->byKey[top.rank]].Key;
  } else {
    top = heap_.back();
    heap_.pop_back();
  }
  if (!heap_.empty()) siftDown(0);
}

void KeyMerge::siftDown(std::size_t i) {
  const std::size_t n = heap_.size();
  const Cursor moving = heap_[i];
  for (std::size_t child = 2 * i + 1; child < n; child = 2 * i + 1) {
    if (child + 1 < n && after(heap_[child], heap_[child + 1])) ++child;
    if (!after(moving, heap_[child])) break;
    heap_[i] = heap_[child];
    i = child;
  }
  heap_[i] = moving;
}

}  // namespace varnel::config

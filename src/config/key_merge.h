// Walks the key paths of several documents together, in ascending byte
// order, as one sorted union: each step yields one key path with the entry
// every document has for it. The documents' keys are already sorted in their
// view indexes, so a walk costs a heap step per entry instead of a sort of
// every key on every call.
//
// A KeyMerge reads the documents and indexes it was given, which must outlive
// it; it belongs to one thread.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "config/document.h"
#include "config/view_index.h"

namespace varnel::config {

// One document taking part; a null index leaves it out of the union, as if
// it had no entries.
struct KeySource {
  const Document* doc = nullptr;
  const ViewIndex* index = nullptr;
};

// A document's entry for the current key path.
struct Occurrence {
  std::uint32_t source;  // position of the document in the sources given
  std::uint32_t entry;   // position of the entry in the document
};

class KeyMerge {
 public:
  explicit KeyMerge(std::vector<KeySource> sources);

  // Fills `group` with the occurrences of the next key path, in source order;
  // false when every key has been seen. A document holding one key path twice
  // contributes its first entry.
  bool next(std::vector<Occurrence>& group);

  const Entry& entry(Occurrence o) const { return sources_[o.source].doc->Entries[o.entry]; }
  const ViewIndex& index(Occurrence o) const { return *sources_[o.source].index; }

 private:
  struct Cursor {
    std::string_view key;
    std::uint32_t source;
    std::uint32_t rank;  // position in the source's byKey
  };
  static bool after(const Cursor& a, const Cursor& b);
  void advanceTop();
  void siftDown(std::size_t i);

  std::vector<KeySource> sources_;
  std::vector<Cursor> heap_;  // least key (then least source) first
};

}  // namespace varnel::config

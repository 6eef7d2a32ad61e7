// Walks the key paths of several documents together, in ascending byte
// order, as one sorted union: each step yields one key path with the entry
// every document has for it. The view indexes hold each document's keys
// sorted, in one buffer, so a walk costs one tournament step per entry
// (log2 of the number of documents comparisons, most of them on the first
// eight bytes held beside each document's cursor) instead of a sort of every
// key on every call, and it reads each document's keys in memory order.
//
// A KeyMerge reads the indexes it was given, which must outlive it; it
// belongs to one thread.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "views/view_index.h"

namespace varnel::config {

// A document's entry for the current key path.
struct Occurrence {
  std::uint32_t source;  // position of the document in the sources given
  std::uint32_t entry;   // position of the entry in the document
};

class KeyMerge {
 public:
  // One index per document taking part; a null one stands for a document
  // without keys.
  explicit KeyMerge(std::vector<const ViewIndex*> sources);

  // Fills `group` with the occurrences of the next key path, in source order;
  // false when every key has been seen. A document holding one key path
  // twice contributes one of its entries.
  bool next(std::vector<Occurrence>& group);

 private:
  struct Cursor {
    std::string_view key;
    std::uint64_t prefix = 0;  // ViewIndex::sortedPrefix of the key
    std::uint32_t rank = 0;    // position in the source's byKey
    bool done = false;         // every key of the source has been taken
  };

  void load(std::uint32_t source);
  // Whether source a's key comes first (ties go to the lower source); the
  // sentinel number sources_.size() comes before all.
  bool before(std::uint32_t a, std::uint32_t b) const;
  // Plays a source whose key changed up the tree to the root.
  void replay(std::uint32_t source);

  std::vector<const ViewIndex*> sources_;
  std::vector<Cursor> cursors_;
  // A tree of losers: tree_[0] is the source with the least key, every other
  // node the source that lost the match played there.
  std::vector<std::uint32_t> tree_;
};

}  // namespace varnel::config

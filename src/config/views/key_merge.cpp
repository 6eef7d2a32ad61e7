/*
 * Merges the sorted keys of several view indexes with a tree of losers: each source has a cursor
 * on its next key, tree_[0] names the source with the least one, and next drains every cursor on
 * that key, replaying each advanced source up the tree.
 */
#include "views/key_merge.h"

namespace varnel::config {

KeyMerge::KeyMerge(std::vector<const ViewIndex*> sources) : sources_(std::move(sources)) {
  const auto k = std::uint32_t(sources_.size());
  cursors_.resize(k);
  for (std::uint32_t s = 0; s < k; ++s) load(s);
  // Every node starts holding the sentinel k, which beats everything; playing
  // each source up the tree leaves the real losers in the nodes.
  tree_.assign(k == 0 ? 1 : k, k);
  for (std::uint32_t s = k; s-- > 0;) replay(s);
  if (k == 0) tree_[0] = k;
}

void KeyMerge::load(std::uint32_t s) {
  Cursor& c = cursors_[s];
  const ViewIndex* src = sources_[s];
  c.done = src == nullptr || c.rank >= src->byKey.size();
  if (c.done) return;
  c.key = src->sortedKey(c.rank);
  c.prefix = src->sortedPrefix[c.rank];
}

bool KeyMerge::before(std::uint32_t a, std::uint32_t b) const {
  const auto k = std::uint32_t(cursors_.size());
  if (a == k) return true;
  if (b == k) return false;
  const Cursor& x = cursors_[a];
  const Cursor& y = cursors_[b];
  if (x.done || y.done) return !x.done && (y.done || a < b);
  if (x.prefix != y.prefix) return x.prefix < y.prefix;
  const int order = x.key.compare(y.key);
  return order != 0 ? order < 0 : a < b;
}

void KeyMerge::replay(std::uint32_t s) {
  const auto k = std::uint32_t(cursors_.size());
  // Source s's leaf is node s + k, so its first match is at (s + k) / 2; with k = 3, source 1
  // plays at node 2, then node 1, and the stronger one moves on while the loser stays.
  for (std::uint32_t node = (s + k) / 2; node > 0; node /= 2) {
    if (before(tree_[node], s)) std::swap(s, tree_[node]);
  }
  tree_[0] = s;
}

bool KeyMerge::next(std::vector<Occurrence>& group) {
  group.clear();
  const auto k = std::uint32_t(cursors_.size());
  std::uint32_t w = tree_[0];
  // Done sources lose to every live one, so a done root means every source is done.
  if (w == k || cursors_[w].done) return false;
  const std::string_view key = cursors_[w].key;  // stays valid: it points into an index
  const std::uint64_t prefix = cursors_[w].prefix;
  while (!cursors_[w].done && cursors_[w].prefix == prefix && cursors_[w].key == key) {
    Cursor& c = cursors_[w];
    // When the last occurrence came from this same source, the source repeats the key and this
    // entry is skipped.
    if (group.empty() || group.back().source != w) group.push_back({w, sources_[w]->byKey[c.rank]});
    ++c.rank;
    load(w);
    replay(w);
    w = tree_[0];
  }
  return true;
}

}  // namespace varnel::config

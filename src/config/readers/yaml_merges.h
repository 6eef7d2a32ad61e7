// YAML merge keys, as the extended reading expands them (the YAML merge-key
// type): a "<<" key whose value is a mapping, an alias of one, or a
// sequence of those adds the members of those mappings to the mapping that
// holds it. Keys written in the mapping itself win, then the merged
// mappings in their order; a merged mapping's own merge keys are expanded
// first. A merge value of any other kind stays the merge-key failure.
//
// The expanded mapping is a node of its own, built once per mapping and kept
// here: its own members as written (repeated keys and all), then each merged
// member whose name is new, as an alias of the merged value placed at the
// "<<" key. So both walks of the reader read it as any mapping, and what a
// merge brings in takes the place of the merge key, as alias expansion does.
//
// Limits: every merged member and every merged mapping considered counts as
// a node read, merges nest at most limits::depth deep, and a mapping that
// merges itself, directly or not, is an alias cycle.
//
// Thread-safety: belongs to one reading of one document.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "readers/yaml_events.h"

namespace varnel::config {

class YamlMerges {
 public:
  // `mapping` with its merge keys expanded; `mapping` itself when it has
  // none. `nodes` is the reader's node counter. Throws ReadError: merge-key
  // failure for a merge value that is not a mapping or a list of them, a
  // limit failure, or a syntax failure for a cycle.
  const YamlNode& expanded(const YamlNode& mapping, std::int64_t& nodes);

  // What expanded gave for `mapping` before: `mapping` itself unless it was
  // expanded.
  const YamlNode& expandedBefore(const YamlNode& mapping) const;

 private:
  const YamlNode& expand(const YamlNode& mapping, std::int64_t& nodes);
  void mergeInto(std::vector<const YamlNode*>& content, std::unordered_set<std::string_view>& names,
                 const YamlNode& source, const YamlNode& mergeKey, std::int64_t& nodes);

  std::unordered_map<const YamlNode*, const YamlNode*> done_;
  std::unordered_set<const YamlNode*> expanding_;
  std::deque<YamlNode> made_;                            // expanded mappings, merged keys and their aliases
  std::deque<std::vector<const YamlNode*>> contents_;  // of the expanded mappings
};

}  // namespace varnel::config

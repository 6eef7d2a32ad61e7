/*
 * Expands a mapping's merge keys into a new node, built only once per mapping. expanded caches
 * each result in done_ and uses expanding_ to catch cycles and bound nesting. expand gathers the
 * mapping's own members, then adds each merge source through mergeInto, which recurses into
 * expanded. Built nodes and content vectors live in deques, whose elements keep their addresses as
 * more are added, so returned references and spans stay valid.
 */
#include "readers/yaml_merges.h"

#include "model/limits.h"
#include "model/read_error.h"
#include "readers/yaml_scalars.h"

namespace varnel::config {

namespace {

bool isMergeKey(const YamlNode& key) { return key.tag == yamlTag::merge; }

bool hasMergeKey(const YamlNode& mapping) {
  for (std::size_t i = 0; i + 1 < mapping.content.size(); i += 2) {
    if (isMergeKey(*mapping.content[i])) return true;
  }
  return false;
}

[[noreturn]] void refuseMerge() { throw ReadError(ReadFailure::yamlMergeKey, "YAML merge value is not a mapping"); }

// The node an alias stands for; a node dropped for the node budget is past
// the limit anyway.
const YamlNode& resolved(const YamlNode& node) {
  if (node.kind != YamlKind::alias) return node;
  if (node.target == nullptr) throw ReadError(ReadFailure::limit, "too many entries");
  return *node.target;
}

void count(std::int64_t& nodes) {
  if (++nodes > limits::nodes) throw ReadError(ReadFailure::limit, "too many entries");
}

}  // namespace

const YamlNode& YamlMerges::expanded(const YamlNode& mapping, std::int64_t& nodes) {
  if (!hasMergeKey(mapping)) return mapping;
  if (const auto found = done_.find(&mapping); found != done_.end()) return *found->second;
  // Checked before inserting, so a chain of nested merges may hold limits::depth + 1 mappings in
  // progress before the next one throws.
  if (expanding_.size() > std::size_t(limits::depth)) throw ReadError(ReadFailure::limit, "too many levels");
  if (!expanding_.insert(&mapping).second) throw ReadError(ReadFailure::syntax, "cyclic YAML alias");
  const YamlNode& made = expand(mapping, nodes);
  expanding_.erase(&mapping);
  done_.emplace(&mapping, &made);
  return made;
}

const YamlNode& YamlMerges::expandedBefore(const YamlNode& mapping) const {
  if (done_.empty()) return mapping;  // most files merge nothing
  const auto found = done_.find(&mapping);
  return found == done_.end() ? mapping : *found->second;
}

const YamlNode& YamlMerges::expand(const YamlNode& mapping, std::int64_t& nodes) {
  // Taken from the deque before any recursion: nested expansions append more vectors, which leaves
  // this reference, and the span built from it, valid.
  std::vector<const YamlNode*>& content = contents_.emplace_back();
  std::unordered_set<std::string_view> names;
  for (std::size_t i = 0; i + 1 < mapping.content.size(); i += 2) {
    const YamlNode& key = *mapping.content[i];
    if (isMergeKey(key)) continue;
    content.push_back(&key);
    content.push_back(mapping.content[i + 1]);
    names.insert(key.value);
  }
  // Merge keys are handled in their written order, so an earlier merge source wins over a later
  // one for the same name.
  for (std::size_t i = 0; i + 1 < mapping.content.size(); i += 2) {
    const YamlNode& key = *mapping.content[i];
    if (!isMergeKey(key)) continue;
    const YamlNode& value = resolved(*mapping.content[i + 1]);
    if (value.kind == YamlKind::mapping) {
      mergeInto(content, names, value, key, nodes);
    } else if (value.kind == YamlKind::sequence) {
      for (const YamlNode* item : value.content) {
        const YamlNode& source = resolved(*item);
        if (source.kind != YamlKind::mapping) refuseMerge();
        mergeInto(content, names, source, key, nodes);
      }
    } else {
      refuseMerge();
    }
  }
  YamlNode& made = made_.emplace_back(mapping);
  made.content = {content.data(), content.size()};
  return made;
}

void YamlMerges::mergeInto(std::vector<const YamlNode*>& content, std::unordered_set<std::string_view>& names,
                           const YamlNode& source, const YamlNode& mergeKey, std::int64_t& nodes) {
  count(nodes);
  const YamlNode& members = expanded(source, nodes);
  for (std::size_t i = 0; i + 1 < members.content.size(); i += 2) {
    // Every member counts against the limit, even one whose name is already present and is then
    // skipped.
    count(nodes);
    const YamlNode& key = *members.content[i];
    if (!names.insert(key.value).second) continue;
    YamlNode& placedKey = made_.emplace_back(key);
    placedKey.line = mergeKey.line;
    placedKey.column = mergeKey.column;
    // The value is an alias to the member's value, not a copy, so both walks follow it as alias
    // expansion and place it at the merge key.
    YamlNode& value = made_.emplace_back();
    value.kind = YamlKind::alias;
    value.line = mergeKey.line;
    value.column = mergeKey.column;
    value.target = members.content[i + 1];
    content.push_back(&placedKey);
    content.push_back(&value);
  }
}

}  // namespace varnel::config

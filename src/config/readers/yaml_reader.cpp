#include "readers/yaml_reader.h"

#include <algorithm>
#include <optional>
#include <unordered_set>
#include <vector>

#include "model/key_path.h"
#include "model/limits.h"
#include "model/messages.h"
#include "model/read_error.h"
#include "model/value_text.h"
#include "readers/readers.h"
#include "readers/yaml_null_items.h"
#include "readers/yaml_scalars.h"

namespace varnel::config {

namespace {

bool isKnownScalarTag(std::string_view tag) {
  return tag == yamlTag::str || tag == yamlTag::boolean || tag == yamlTag::integer || tag == yamlTag::floating ||
         tag == yamlTag::null || tag == yamlTag::timestamp;
}

// A container whose tail was dropped for the node budget holds more nodes
// than the counter allows; the counter normally stops the read before this.
void checkComplete(const YamlNode& node) {
  if (node.truncated) throw ReadError(ReadFailure::limit, "too many entries");
}

// Where the entry a value makes is defined. What an alias expands to takes
// the place of the entry that uses the alias, all the way down.
struct Origin {
  std::int32_t line = 0;
  std::int32_t column = 0;
  bool expanded = false;  // read through an alias
};

Origin originOf(const YamlNode& node) { return {std::int32_t(node.line), node.column, false}; }

// The origin of a child whose own place is `own`'s.
Origin childOrigin(const Origin& parent, const YamlNode& own) {
  return parent.expanded ? parent : originOf(own);
}

// Keeps a node in the set under visit for as long as it is being read.
class Visit {
 public:
  Visit(YamlVisit& visiting, const YamlNode& node) : visiting_(visiting), node_(&node) {
    if (!visiting_.insert(node_).second) throw ReadError(ReadFailure::syntax, "cyclic YAML alias");
  }
  ~Visit() { visiting_.erase(node_); }
  Visit(const Visit&) = delete;
  Visit& operator=(const Visit&) = delete;

 private:
  YamlVisit& visiting_;
  const YamlNode* node_;
};

// Up to this many members a scan of the earlier keys beats hashing; most
// mappings of a configuration file are this small.
constexpr std::size_t scanLimit = 16;

// Whether the key at `index` of a mapping's content repeats an earlier key.
class RepeatedKeys {
 public:
  explicit RepeatedKeys(const YamlNode& mapping) : content_(mapping.content) {}

  bool repeated(std::size_t index) {
    const std::string_view name = content_[index]->value;
    if (content_.size() / 2 <= scanLimit) {
      for (std::size_t i = 0; i < index; i += 2) {
        if (content_[i]->value == name) return true;
      }
      return false;
    }
    return !seen_.insert(name).second;
  }

 private:
  const std::pmr::vector<const YamlNode*>& content_;
  std::unordered_set<std::string_view> seen_;
};

void checkValue(Document& doc, const YamlNode& node, const PendingPath& where, std::int64_t depth,
                YamlVisit& visiting, std::int64_t& nodes);

void checkSequence(Document& doc, const YamlNode& node, const PendingPath& where, std::int64_t depth,
                   YamlVisit& visiting, std::int64_t& nodes) {
  const std::string path = where.text();
  for (std::size_t i = 0; i < node.content.size(); ++i) {
    checkValue(doc, *node.content[i], PendingPath(path, i), depth + 1, visiting, nodes);
  }
  checkComplete(node);
}

void checkMapping(Document& doc, const YamlNode& node, const PendingPath& where, std::int64_t depth,
                  YamlVisit& visiting, std::int64_t& nodes) {
  const std::string path = where.text();
  RepeatedKeys keys(node);
  for (std::size_t i = 0; i + 1 < node.content.size(); i += 2) {
    const YamlNode& key = *node.content[i];
    if (key.tag == yamlTag::merge) throw ReadError(ReadFailure::yamlMergeKey, "YAML merge unsupported");
    if (key.kind != YamlKind::scalar || key.tag != yamlTag::str)
      throw ReadError(ReadFailure::syntax, "YAML keys must be strings");
    if (keys.repeated(i)) {
      doc.Issue(Severity::warning, Code::duplicate, Child(path, key.value), key.line, Message::duplicateKey);
    }
    checkValue(doc, *node.content[i + 1], PendingPath(path, key.value), depth + 1, visiting, nodes);
  }
  checkComplete(node);
}

void checkScalar(const YamlNode& node) {
  if (!isKnownScalarTag(node.tag)) throw ReadError(ReadFailure::syntax, "unsupported YAML tag");
  // Any text is a string; only the other tags need a look at the text.
  if (node.tag != yamlTag::str && !decodeScalar(node.tag, node.value)) {
    throw ReadError::syntaxAtLine("cannot decode " + std::string(node.tag) + " scalar", node.line);
  }
}

void checkValue(Document& doc, const YamlNode& node, const PendingPath& where, std::int64_t depth,
                YamlVisit& visiting, std::int64_t& nodes) {
  if (++nodes > limits::nodes) throw ReadError(ReadFailure::limit, "too many entries");
  if (depth > limits::depth) throw ReadError(ReadFailure::limit, "too many levels");
  // Only an anchored container can be reached again through an alias, so
  // only those need to be in the set under visit.
  std::optional<Visit> visit;
  if (node.anchored && node.kind != YamlKind::scalar) visit.emplace(visiting, node);
  switch (node.kind) {
    case YamlKind::sequence: return checkSequence(doc, node, where, depth, visiting, nodes);
    case YamlKind::mapping: return checkMapping(doc, node, where, depth, visiting, nodes);
    case YamlKind::scalar: return checkScalar(node);
    case YamlKind::alias: return checkValue(doc, *node.target, where, depth + 1, visiting, nodes);
  }
}

// Adds the entries of a checked tree, as Normalize adds those of a generic
// tree: depth first, a mapping's members in byte order of key, a repeated
// key's last value in place of the earlier ones.
class EntryWalk {
 public:
  explicit EntryWalk(Document& doc) : doc_(doc) { path_.reserve(256); }

  void walk(const YamlNode& node, std::int64_t depth, const Origin& origin) {
    switch (node.kind) {
      case YamlKind::alias: return walk(*node.target, depth, {origin.line, origin.column, true});
      case YamlKind::sequence: return walkSequence(node, depth, origin);
      case YamlKind::mapping: return walkMapping(node, depth, origin);
      case YamlKind::scalar: break;
    }
    if (node.tag == yamlTag::str) return add(ValueType::string, node.value, depth, origin);
    const std::optional<GenericValue> value = decodeScalar(node.tag, node.value);  // the text may view it
    std::string made;
    const ScalarText scalar = scalarText(value->data, made);
    add(scalar.type, scalar.text, depth, origin);
  }

 private:
  void walkSequence(const YamlNode& node, std::int64_t depth, const Origin& origin) {
    char count[32];
    add(ValueType::array, itemsText(node.content.size(), count), depth, origin);
    const std::size_t length = path_.size();
    for (std::size_t i = 0; i < node.content.size(); ++i) {
      appendElement(path_, i);
      walk(*node.content[i], depth + 1, childOrigin(origin, *node.content[i]));
      path_.resize(length);
    }
  }

  void walkMapping(const YamlNode& node, std::int64_t depth, const Origin& origin) {
    const std::vector<std::size_t> keys = membersByName(node);
    if (!path_.empty() || keys.empty()) {
      char count[32];
      add(ValueType::object, itemsText(keys.size(), count), depth, origin);
    }
    const std::size_t length = path_.size();
    for (const std::size_t i : keys) {
      const YamlNode& key = *node.content[i];
      appendChild(path_, key.value);
      walk(*node.content[i + 1], depth + 1, childOrigin(origin, key));
      path_.resize(length);
    }
  }

  // The positions of the keys that give the members, in byte order of name:
  // of a repeated key, its last.
  static std::vector<std::size_t> membersByName(const YamlNode& node) {
    std::vector<std::size_t> keys;
    keys.reserve(node.content.size() / 2);
    for (std::size_t i = 0; i + 1 < node.content.size(); i += 2) keys.push_back(i);
    const auto name = [&node](std::size_t i) { return node.content[i]->value; };
    std::stable_sort(keys.begin(), keys.end(), [&name](std::size_t a, std::size_t b) { return name(a) < name(b); });
    std::size_t kept = 0;
    for (std::size_t k = 0; k < keys.size(); ++k) {
      if (k + 1 < keys.size() && name(keys[k + 1]) == name(keys[k])) continue;
      keys[kept++] = keys[k];
    }
    keys.resize(kept);
    return keys;
  }

  void add(ValueType type, std::string_view value, std::int64_t depth, const Origin& origin) {
    doc_.Add(shownPath(path_), type, value, depth);
    doc_.Entries.back().Line = origin.line;
    doc_.Entries.back().Column = origin.column;
  }

  Document& doc_;
  std::string path_;  // of the value being walked; children extend it and cut it back
};

}  // namespace

void checkYamlValue(Document& doc, const YamlNode& node, const std::string& path, std::int64_t depth,
                    YamlVisit& visiting, std::int64_t& nodes) {
  checkValue(doc, node, PendingPath(path), depth, visiting, nodes);
}

ValueTree readYamlStream(Document& doc, std::string_view text) {
  const std::optional<std::string> withNulls = explicitNullItems(text);
  YamlStream stream(withNulls ? std::string_view(*withNulls) : text);
  std::optional<YamlDocument> first = stream.next();
  if (!first) return ValueTree{GenericMap{}, 0};
  YamlVisit visiting;
  std::int64_t nodes = 0;
  checkYamlValue(doc, first->root(), "", 0, visiting, nodes);
  bool another = true;
  try {
    another = stream.next().has_value();
  } catch (const ReadError&) {
    // A failing second document is still a second document.
  }
  if (another)
    throw ReadError(ReadFailure::multipleYamlDocuments,
                    "multiple YAML documents are not supported; inspect each document separately");
  // Only a tree that reads without failure gives entries.
  EntryWalk(doc).walk(first->root(), 0, originOf(first->root()));
  return ValueTree{ReaderWalk{}, 0};
}

}  // namespace varnel::config

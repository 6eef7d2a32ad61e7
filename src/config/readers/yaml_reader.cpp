#include "readers/yaml_reader.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "model/key_path.h"
#include "model/limits.h"
#include "model/messages.h"
#include "model/read_error.h"
#include "model/value_text.h"
#include "readers/readers.h"
#include "readers/yaml_event_entries.h"
#include "readers/yaml_members.h"
#include "readers/yaml_merges.h"
#include "readers/yaml_tags.h"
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

// The step from a container to one of its values, taken into the path only
// when the value is a container itself: only mappings name their path, in
// duplicate-key warnings.
struct Step {
  std::string_view member;
  std::size_t index = 0;
  bool element = false;
  bool top = false;
};

// The check, in file order.
class TreeCheck {
 public:
  TreeCheck(Document& doc, YamlVisit& visiting, std::int64_t& nodes, YamlMerges* extended)
      : doc_(doc), visiting_(visiting), nodes_(nodes), extended_(extended) {
    path_.reserve(256);
  }

  void value(const YamlNode& node, const Step& step, std::int64_t depth) {
    if (++nodes_ > limits::nodes) throw ReadError(ReadFailure::limit, "too many entries");
    if (depth > limits::depth) throw ReadError(ReadFailure::limit, "too many levels");
    // Only an anchored container can be reached again through an alias, so
    // only those need to be in the set under visit.
    std::optional<Visit> visit;
    if (node.anchored && node.kind != YamlKind::scalar) visit.emplace(visiting_, node);
    switch (node.kind) {
      case YamlKind::sequence: sequence(node, step, depth); break;
      case YamlKind::mapping: mapping(node, step, depth); break;
      case YamlKind::scalar: scalar(node); break;
      case YamlKind::alias: value(*node.target, step, depth + 1); break;
    }
  }

 private:
  void enter(const Step& step) {
    if (step.top) return;
    if (step.element) {
      appendElement(path_, step.index);
    } else {
      appendChild(path_, step.member);
    }
  }

  void sequence(const YamlNode& node, const Step& step, std::int64_t depth) {
    const std::size_t length = path_.size();
    enter(step);
    for (std::size_t i = 0; i < node.content.size(); ++i) value(*node.content[i], {{}, i, true, false}, depth + 1);
    checkComplete(node);
    path_.resize(length);
  }

  void mapping(const YamlNode& written, const Step& step, std::int64_t depth) {
    const YamlNode& node = extended_ ? extended_->expanded(written, nodes_) : written;
    const std::size_t length = path_.size();
    enter(step);
    const std::size_t from = order_.size();
    appendByName(node, order_);
    const std::size_t flags = repeats_.size();
    appendRepeats(node, order_, from, repeats_);
    order_.resize(from);
    for (std::size_t i = 0; i + 1 < node.content.size(); i += 2) {
      const YamlNode& key = *node.content[i];
      if (key.tag == yamlTag::merge) throw ReadError(ReadFailure::yamlMergeKey, "YAML merge unsupported");
      if (key.kind != YamlKind::scalar || key.tag != yamlTag::str)
        throw ReadError(ReadFailure::syntax, "YAML keys must be strings");
      if (repeats_[flags + i / 2]) {
        doc_.Issue(Severity::warning, Code::duplicate, Child(path_, key.value), key.line, Message::duplicateKey);
      }
      value(*node.content[i + 1], {key.value, 0, false, false}, depth + 1);
    }
    repeats_.resize(flags);
    checkComplete(node);
    path_.resize(length);
  }

  void scalar(const YamlNode& node) const {
    if (!isKnownScalarTag(node.tag)) {
      if (extended_) return;  // read as tagged text
      throw ReadError(ReadFailure::yamlTag, "unsupported YAML tag");
    }
    if (node.tag != yamlTag::str && !decodeScalar(node.tag, node.value)) {
      throw ReadError::syntaxAtLine("cannot decode " + std::string(node.tag) + " scalar", node.line);
    }
  }

  Document& doc_;
  YamlVisit& visiting_;
  std::int64_t& nodes_;
  YamlMerges* extended_;  // the extended reading's merge keys; null in the specified reading
  std::string path_;  // of the innermost container being checked
  std::vector<std::uint32_t> order_;
  std::vector<bool> repeats_;  // of the mappings being checked, one segment each
};

// Where the entry a value makes is defined. What an alias expands to takes
// the place of the entry that uses the alias, all the way down.
struct Origin {
  std::int32_t line = 0;
  std::int32_t column = 0;
  bool expanded = false;  // read through an alias
};

Origin originOf(const YamlNode& node) { return {std::int32_t(node.line), node.column, false}; }

// The origin of a child whose own place is `own`'s.
Origin childOrigin(const Origin& parent, const YamlNode& own) { return parent.expanded ? parent : originOf(own); }

// The entries of a checked tree, depth first, each mapping's names in byte
// order. The path of the value being visited grows and shrinks in one buffer.
class EntryWalk {
 public:
  EntryWalk(Document& doc, YamlMerges* extended) : doc_(doc), extended_(extended) { path_.reserve(256); }

  void entry(const YamlNode& written, std::int64_t depth, const Origin& origin) {
    char count[32];
    // The check expanded every mapping met here already.
    const YamlNode& node = extended_ ? extended_->expandedBefore(written) : written;
    switch (node.kind) {
      case YamlKind::mapping: {
        const std::size_t from = order_.size();
        appendByName(node, order_);
        keepLastOfEachName(node, order_, from);
        const std::size_t members = order_.size() - from;
        // The top-level mapping is the document itself, unless it is empty.
        if (!path_.empty() || members == 0) add(ValueType::object, itemsText(members, count), depth, origin);
        const std::size_t length = path_.size();
        for (std::size_t k = from; k < from + members; ++k) {
          const std::uint32_t key = order_[k];  // read by index: nested mappings append to the list
          appendChild(path_, node.content[key]->value);
          entry(*node.content[key + 1], depth + 1, childOrigin(origin, *node.content[key]));
          path_.resize(length);
        }
        order_.resize(from);
        return;
      }
      case YamlKind::sequence: {
        add(ValueType::array, itemsText(node.content.size(), count), depth, origin);
        const std::size_t length = path_.size();
        for (std::size_t i = 0; i < node.content.size(); ++i) {
          appendElement(path_, i);
          entry(*node.content[i], depth + 1, childOrigin(origin, *node.content[i]));
          path_.resize(length);
        }
        return;
      }
      case YamlKind::scalar: {
        const std::optional<ScalarEntry> scalar = scalarEntry(node.tag, node.value);
        if (scalar) {
          add(scalar->type, scalar->shown(), depth, origin);
        } else if (extended_) {
          add(ValueType::string, taggedText(node.tag, node.value), depth, origin);
        }
        return;
      }
      case YamlKind::alias: entry(*node.target, depth, {origin.line, origin.column, true}); return;
    }
  }

  // The entries of document `index` of a stream, as item `index` of the list.
  void item(const YamlNode& root, std::size_t index) {
    appendElement(path_, index);
    entry(root, 1, originOf(root));
    path_.clear();
  }

  void add(ValueType type, std::string_view value, std::int64_t depth, const Origin& origin) {
    doc_.Add(shownPath(path_), type, value, depth, {origin.line, origin.column});
  }

 private:
  Document& doc_;
  YamlMerges* extended_;
  std::string path_;
  std::vector<std::uint32_t> order_;  // of the mappings being walked, one segment each
};

}  // namespace

void checkYamlTree(Document& doc, const YamlNode& root, YamlVisit& visiting, std::int64_t& nodes, YamlMerges* extended) {
  TreeCheck(doc, visiting, nodes, extended).value(root, {{}, 0, false, true}, 0);
}

void checkYamlItem(Document& doc, const YamlNode& item, std::size_t index, YamlVisit& visiting, std::int64_t& nodes,
                   YamlMerges* extended) {
  TreeCheck(doc, visiting, nodes, extended).value(item, {{}, index, true, false}, 1);
}

void addYamlEntries(Document& doc, const YamlNode& root, YamlMerges* extended) {
  EntryWalk(doc, extended).entry(root, 0, originOf(root));
}

namespace {

// One entry per node read, at most.
void reserveEntries(Document& doc, std::int64_t nodes) {
  doc.Entries.reserve(doc.Entries.size() + std::size_t(std::min<std::int64_t>(nodes, std::int64_t(limits::entries))));
}

void addCheckedEntries(Document& doc, const YamlNode& root, std::int64_t nodes, YamlMerges* extended) {
  reserveEntries(doc, nodes);
  try {
    addYamlEntries(doc, root, extended);
  } catch (const ReadError&) {
    structureTooLarge(doc);
  }
}

// The extended reading of a stream whose first document is read: one
// document as in the specified reading, several as the items of a list.
void readYamlStream(Document& doc, YamlStream& stream, std::optional<YamlDocument>& first) {
  YamlVisit visiting;
  std::int64_t nodes = 0;
  if (!stream.anotherDocument()) {
    YamlMerges merges;
    checkYamlTree(doc, first->root(), visiting, nodes, &merges);
    addCheckedEntries(doc, first->root(), nodes, &merges);
    return;
  }
  // Each document is checked and its entries added as it arrives, and its
  // tree dropped, so that a long stream never holds more than one; the
  // entries of a stream that then fails go again.
  const std::size_t before = doc.Entries.size();
  doc.Add("$", ValueType::array, {}, 0, {std::int32_t(first->root().line), first->root().column});
  std::size_t items = 0;
  bool full = false;
  const auto read = [&](const YamlDocument& document) {
    YamlMerges merges;  // anchors, and so merges, belong to their document
    checkYamlItem(doc, document.root(), items, visiting, nodes, &merges);
    if (!full) {
      try {
        EntryWalk(doc, &merges).item(document.root(), items);
      } catch (const ReadError&) {
        full = true;
      }
    }
    ++items;
  };
  try {
    read(*first);
    first.reset();
    while (const std::optional<YamlDocument> next = stream.next()) read(*next);
  } catch (const ReadError&) {
    doc.Entries.erase(doc.Entries.begin() + std::ptrdiff_t(before), doc.Entries.end());
    throw;
  }
  char count[32];
  doc.SetValue(doc.Entries[before], itemsText(items, count));
  if (full) structureTooLarge(doc);
}

}  // namespace

void readYaml(Document& doc, std::string_view text, Reading reading) {
  const std::optional<std::string> withNulls = explicitNullItems(text);
  const std::string_view input = withNulls ? std::string_view(*withNulls) : text;
  if (addEntriesFromEvents(doc, input)) return;
  YamlStream stream(input);
  std::optional<YamlDocument> first = stream.next();
  if (!first) {
    // No document reads as an empty mapping.
    char count[32];
    EntryWalk(doc, nullptr).add(ValueType::object, itemsText(0, count), 0, {});
    return;
  }
  if (reading == Reading::extended) {
    readYamlStream(doc, stream, first);
    return;
  }
  YamlVisit visiting;
  std::int64_t nodes = 0;
  checkYamlTree(doc, first->root(), visiting, nodes);
  // A failing second document is still a second document.
  bool another = true;
  try {
    another = stream.anotherDocument();
  } catch (const ReadError&) {
  }
  if (another) {
    throw ReadError(ReadFailure::multipleYamlDocuments,
                    "multiple YAML documents are not supported; inspect each document separately");
  }
  addCheckedEntries(doc, first->root(), nodes, nullptr);
}

}  // namespace varnel::config

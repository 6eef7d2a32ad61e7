#include "readers/yaml_reader.h"

#include <optional>

#include "model/key_path.h"
#include "model/limits.h"
#include "model/messages.h"
#include "model/read_error.h"
#include "readers/map_builder.h"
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

GenericValue readValue(Document& doc, const YamlNode& node, const PendingPath& where, std::int64_t depth,
                       YamlVisit& visiting, std::int64_t& nodes, const Origin& origin);

GenericList readSequence(Document& doc, const YamlNode& node, const PendingPath& where, std::int64_t depth,
                         YamlVisit& visiting, std::int64_t& nodes, const Origin& origin) {
  const std::string path = where.text();
  GenericList list;
  list.reserve(node.content.size());
  for (const YamlNode* item : node.content) {
    list.push_back(
        readValue(doc, *item, PendingPath(path, list.size()), depth + 1, visiting, nodes, childOrigin(origin, *item)));
  }
  checkComplete(node);
  return list;
}

GenericMap readMapping(Document& doc, const YamlNode& node, const PendingPath& where, std::int64_t depth,
                       YamlVisit& visiting, std::int64_t& nodes, const Origin& origin) {
  const std::string path = where.text();
  MapBuilder members;
  members.reserve(node.content.size() / 2);
  for (std::size_t i = 0; i + 1 < node.content.size(); i += 2) {
    const YamlNode& key = *node.content[i];
    if (key.tag == yamlTag::merge) throw ReadError(ReadFailure::yamlMergeKey, "YAML merge unsupported");
    if (key.kind != YamlKind::scalar || key.tag != yamlTag::str)
      throw ReadError(ReadFailure::syntax, "YAML keys must be strings");
    bool repeated = false;
    GenericValue& value = members.member(key.value, repeated).second;
    if (repeated) {
      doc.Issue(Severity::warning, Code::duplicate, Child(path, key.value), key.line, Message::duplicateKey);
    }
    value = readValue(doc, *node.content[i + 1], PendingPath(path, key.value), depth + 1, visiting, nodes,
                      childOrigin(origin, key));
  }
  checkComplete(node);
  return std::move(members).take();
}

GenericValue readScalar(const YamlNode& node) {
  if (!isKnownScalarTag(node.tag)) throw ReadError(ReadFailure::syntax, "unsupported YAML tag");
  std::optional<GenericValue> value = decodeScalar(node.tag, node.value);
  if (!value) {
    throw ReadError::syntaxAtLine("cannot decode " + std::string(node.tag) + " scalar", node.line);
  }
  return std::move(*value);
}

GenericValue readNode(Document& doc, const YamlNode& node, const PendingPath& where, std::int64_t depth,
                      YamlVisit& visiting, std::int64_t& nodes, const Origin& origin) {
  switch (node.kind) {
    case YamlKind::sequence: return readSequence(doc, node, where, depth, visiting, nodes, origin);
    case YamlKind::mapping: return readMapping(doc, node, where, depth, visiting, nodes, origin);
    case YamlKind::scalar: return readScalar(node);
    case YamlKind::alias:
      return readValue(doc, *node.target, where, depth + 1, visiting, nodes, {origin.line, origin.column, true});
  }
  throw ReadError(ReadFailure::syntax, "unsupported YAML node");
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

GenericValue readValue(Document& doc, const YamlNode& node, const PendingPath& where, std::int64_t depth,
                       YamlVisit& visiting, std::int64_t& nodes, const Origin& origin) {
  if (++nodes > limits::nodes) throw ReadError(ReadFailure::limit, "too many entries");
  if (depth > limits::depth) throw ReadError(ReadFailure::limit, "too many levels");
  // Only an anchored container can be reached again through an alias, so
  // only those need to be in the set under visit.
  std::optional<Visit> visit;
  if (node.anchored && node.kind != YamlKind::scalar) visit.emplace(visiting, node);
  GenericValue value = readNode(doc, node, where, depth, visiting, nodes, origin);
  value.line = origin.line;
  value.column = origin.column;
  return value;
}

}  // namespace

GenericValue yamlValue(Document& doc, const YamlNode& node, const std::string& path, std::int64_t depth,
                       YamlVisit& visiting, std::int64_t& nodes) {
  return readValue(doc, node, PendingPath(path), depth, visiting, nodes, originOf(node));
}

ValueTree readYamlStream(Document& doc, std::string_view text) {
  const std::optional<std::string> withNulls = explicitNullItems(text);
  YamlStream stream(withNulls ? std::string_view(*withNulls) : text);
  std::optional<YamlDocument> first = stream.next();
  if (!first) return ValueTree{GenericMap{}, 0};
  YamlVisit visiting;
  std::int64_t nodes = 0;
  GenericValue value = yamlValue(doc, first->root(), "", 0, visiting, nodes);
  first.reset();
  bool another = true;
  try {
    another = stream.next().has_value();
  } catch (const ReadError&) {
    // A failing second document is still a second document.
  }
  if (another)
    throw ReadError(ReadFailure::multipleYamlDocuments,
                    "multiple YAML documents are not supported; inspect each document separately");
  return ValueTree{std::move(value), nodes};
}

}  // namespace varnel::config

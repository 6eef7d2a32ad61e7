// Reading one YAML node tree into entries, in two walks. The check walks the
// tree in file order the way the entries are read: aliases are followed and
// expanded in place, duplicate mapping keys are warned about with their
// lines, and constructs a flat key list cannot show (merge keys, keys that
// are not text, unknown scalar tags, alias cycles) stop the read. The node
// counter of the document and the depth limit bound the work for any input,
// including aliases that would expand to billions of nodes. Only a tree that
// passed the check is walked again to add its entries, straight from the
// nodes: each mapping's names once, the last value of a repeated name, in
// byte order of name. What an alias expands to is placed where the alias is
// used: at the key that refers to it, or at the alias itself as a sequence
// item.
//
// Failures of the check: throws ReadError of kind limit for more than 100000
// nodes read in this document (each alias expansion counted again) or a
// depth beyond 64 (an alias step counts as a level); of kind yamlMergeKey for
// a "<<" key; of kind yamlTag for an unsupported scalar tag; of kind syntax
// for an alias cycle, a key that is not text, or a scalar whose text does not
// fit its tag (with the scalar's line). Diagnostics recorded before stay; no
// entry is added.
//
// The extended reading (Reading::extended) adds, with the same limits:
// - streams: a file of several documents reads as a top-level list, document
//   i's entries under $[i] with their own lines; an empty document is a null
//   item; a single document reads as in the specified reading;
// - merge keys, expanded as yaml_merges.h describes;
// - scalars of tags the reader does not decode, read as text (yaml_tags.h).
//
// Thread-safety: works on the one document and tree it is given.
#pragma once

#include <cstdint>
#include <unordered_set>

#include "model/document.h"
#include "readers/yaml_events.h"
#include "readers/yaml_merges.h"
#include "readers/reading.h"

namespace varnel::config {

// The nodes whose reading has begun and not ended: the current node and its
// ancestors, anchored nodes reached through aliases included.
using YamlVisit = std::unordered_set<const YamlNode*>;

// Checks the tree at `root`, warning about its duplicate keys. `visiting` is
// empty at the start and is left as it was found, whether the check passes or
// fails. `nodes` counts the nodes read so far, each alias expansion again.
// `extended` holds the merge keys of the extended reading, which also reads
// scalars of other tags as text (yaml_tags.h); null for the specified one.
void checkYamlTree(Document& doc, const YamlNode& root, YamlVisit& visiting, std::int64_t& nodes,
                   YamlMerges* extended = nullptr);

// The same for the root of document `index` of a stream of several, which
// reads as item `index` of a top-level list.
void checkYamlItem(Document& doc, const YamlNode& item, std::size_t index, YamlVisit& visiting, std::int64_t& nodes,
                   YamlMerges* extended);

// Adds the entries of a tree that passed checkYamlTree, depth first, with
// the same `extended`. Throws ReadError when the document is full; the
// entries added before stay.
void addYamlEntries(Document& doc, const YamlNode& root, YamlMerges* extended = nullptr);

}  // namespace varnel::config

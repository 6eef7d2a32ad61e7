// Reading one YAML node tree into a generic value tree: aliases are followed
// and expanded in place, duplicate mapping keys are warned about with their
// lines, and constructs a flat key list cannot show (merge keys, keys that
// are not text, unknown scalar tags, alias cycles) stop the read. The node
// counter of the document and the depth limit bound the work for any input,
// including aliases that would expand to billions of nodes. What an alias
// expands to is placed where the alias is used: at the key that refers to
// it, or at the alias itself as a sequence item.
//
// Failures: throws ReadError of kind limit for more than 100000 nodes read in
// this document (each alias expansion counted again) or a depth beyond 64 (an
// alias step counts as a level); of kind yamlMergeKey for a "<<" key; of kind
// syntax for an alias cycle, a key that is not text, an unsupported scalar
// tag, or a scalar whose text does not fit its tag (with the scalar's line).
// Diagnostics recorded before stay.
//
// Thread-safety: works on the one document and tree it is given.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

#include "model/document.h"
#include "model/generic_value.h"
#include "readers/yaml_events.h"

namespace varnel::config {

// The nodes whose reading has begun and not ended: the current node and its
// ancestors, anchored nodes reached through aliases included.
using YamlVisit = std::unordered_set<const YamlNode*>;

// Reads `node`; `path` names it in duplicate-key warnings ("" at the top),
// `depth` is 0 at the top. `visiting` is empty at the top and is left as it
// was found, whether the read succeeds or fails. `nodes` counts the nodes
// read so far, each alias expansion again.
GenericValue yamlValue(Document& doc, const YamlNode& node, const std::string& path, std::int64_t depth,
                       YamlVisit& visiting, std::int64_t& nodes);

}  // namespace varnel::config

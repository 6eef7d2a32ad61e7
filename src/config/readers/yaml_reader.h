// Reading one YAML node tree into a generic value tree: aliases are followed
// and expanded in place, duplicate mapping keys are warned about with their
// lines, and constructs a flat key list cannot show (merge keys, keys that
// are not text, unknown scalar tags, alias cycles) stop the read. The node
// counter of the document and the depth limit bound the work for any input,
// including aliases that would expand to billions of nodes.
//
// Failures: throws ReadError with "too many entries" (more than 100000 nodes
// read in this document, each alias expansion counted again), "too many
// levels" (deeper than 64; an alias step counts as a level), "cyclic YAML
// alias", "YAML merge unsupported", "YAML keys must be strings",
// "unsupported YAML tag", or "cannot decode <tag> scalar at line N" when a
// scalar's text does not fit its tag. Diagnostics recorded before stay.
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
// was found, whether the read succeeds or fails.
GenericValue yamlValue(Document& doc, const YamlNode& node, const std::string& path, std::int64_t depth,
                       YamlVisit& visiting);

}  // namespace varnel::config

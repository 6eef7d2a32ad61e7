// Reading one JSON value into a generic tree, with the node, depth and list
// limits and a warning for each repeated member name.
#pragma once

#include <cstdint>
#include <string>

#include "model/document.h"
#include "model/generic_value.h"
#include "readers/json_tokenizer.h"

namespace varnel::config {

// Reads the value at the tokenizer's position. `path` names the value in
// duplicate-key warnings ("" at the top); `depth` is 0 at the top; `nodes`
// counts the values read so far. Throws
// ReadError: the tokenizer's syntax errors unchanged; a limit failure for
// more than 100000 values (or a list longer than that) or a depth beyond 64;
// a syntax failure for a key that is not a string or a misplaced delimiter.
GenericValue jsonValue(Document& doc, JsonTokenizer& tokens, const std::string& path, std::int64_t depth,
                       std::int64_t& nodes);

}  // namespace varnel::config

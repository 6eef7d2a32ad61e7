// The JSON reader: exactly one value, read into a tape (json_tape.h) and then
// walked once, each object's members in byte order of name (json_members.h).
// A repeated name keeps its last value; each repeat gets a "duplicate"
// warning, in reading order, even when reading fails later on. Every entry
// is placed at its member's name, an element and the top-level value at
// their first character. The limits are those of model/limits.h: values
// (limits::nodes) and levels (limits::depth).
//
// readJson fills the document itself; readJsonText (readers.h) returns the
// same reading as a tree for Normalize, for whoever needs a GenericValue.
#pragma once

#include <string_view>

#include "model/document.h"

namespace varnel::config {

// Adds the entries and warnings of the JSON `text` to `doc`, in the order
// Normalize would add them from readJsonText's tree. Throws ReadError: a
// syntax failure with its offset; one without an offset for anything after
// the value; a limit failure past the limits. No entry is added then.
void readJson(Document& doc, std::string_view text);

}  // namespace varnel::config

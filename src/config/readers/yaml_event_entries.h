// The YAML reader's fast way: entries added while libfyaml's events arrive,
// with no node tree. It takes the documents most files are, one document
// without anchors, aliases or repeated keys that the reader accepts whole,
// and gives exactly the entries the full reader (yaml_reader.h) would. Each
// mapping's members are put in byte order of name when the mapping ends, by
// moving their finished entries, so the only memory beyond the entries is
// the open containers' names.
//
//   if (!addEntriesFromEvents(doc, text)) { /* the full reader */ }
//
// Anything else (an anchor, which announces an alias, a repeated key, a
// second document, a refused construct, a limit) makes it give up: it then
// removes the entries it added and returns false, and the full reader takes
// the text from the start, with its own findings and failures. It records no
// finding itself. A syntax error inside the first document is the one
// failure it throws (a syntax ReadError, its entries removed): the full
// reader would stop there too, before it records anything.
//
// Thread-safety: works on the one document it is given.
#pragma once

#include <string_view>

#include "model/document.h"

namespace varnel::config {

// Adds the entries of `text` and returns true, or adds nothing and returns
// false or throws (see above). `text` is the text the full reader would read.
bool addEntriesFromEvents(Document& doc, std::string_view text);

}  // namespace varnel::config

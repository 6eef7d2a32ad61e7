// The entry points of the five readers as the parse driver calls them. Each
// reads the text that passed the size and encoding checks (byte-order mark
// dropped) and stops by throwing ReadError. The readers add their entries to the
// document themselves; readJsonText returns the JSON reading as a tree for
// Normalize.
// Every entry is placed where its key stands (Entry::Line, Entry::Column),
// a tree's values carrying the place to Normalize.
// The .env reader and its reference diagnosis: env_reader.h,
// env_references.h.
#pragma once

#include <string_view>

#include "model/document.h"
#include "model/generic_value.h"
#include "readers/reading.h"

namespace varnel::config {

// The extended reading adds continuation lines and keys without a value
// (ini_reader.h).
void parseINI(Document& doc, std::string_view text, Reading reading = Reading::specified);

// A structured reader's tree and the number of values it read, at least one
// per entry the tree makes.
struct ValueTree {
  GenericValue value;
  std::int64_t nodes = 0;
};

// Exactly one JSON value; anything after it is a syntax failure.
ValueTree readJsonText(Document& doc, std::string_view text);

// The first document of the stream (an empty map when there is none); a
// second document is an error. The extended reading reads a stream of
// several documents as a top-level list, merge keys and other tags too
// (yaml_reader.h). Entries past the limit are not added; the
// document then tells so (structureTooLarge) and keeps the entries before.
void readYaml(Document& doc, std::string_view text, Reading reading = Reading::specified);

// The top-level table of a TOML 1.0 file. Entries past the depth limit are
// not added; the document then tells so (structureTooLarge) and keeps the
// entries before them.
void readToml(Document& doc, std::string_view text);

// The error of a document whose structure passed the limits while its
// entries were added: the entries added before stay.
void structureTooLarge(Document& doc);

}  // namespace varnel::config

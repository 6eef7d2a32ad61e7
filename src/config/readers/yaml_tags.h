// Scalar tags in the extended YAML reading. A scalar whose tag is none of
// the six the reader decodes (yaml_scalars.h) reads as a string instead of
// being refused: a local tag stays in the text the way people read it
// (`!Ref x` is "!Ref x", `!secret db_pw` is "!secret db_pw", a tag on an
// empty scalar is the tag alone), and a standard or global tag the reader
// does not decode (`!!binary`, a `tag:` URI) gives the scalar's plain
// content. Mappings and sequences read as their members whatever their tag
// (`!!set`, `!!omap`, `!Sub [...]`), in either reading. A tag is only ever
// text here: nothing is run, included or fetched.
//
// Pure; safe to call from any thread.
#pragma once

#include <string>
#include <string_view>

namespace varnel::config {

// Whether the extended reading reads a scalar of this tag as tagged text.
bool readsAsTaggedText(std::string_view tag);

// The string such a scalar reads as.
std::string taggedText(std::string_view tag, std::string_view value);

}  // namespace varnel::config

// The pieces of the .env reader that other code and tests use on their own.
// parseEnv itself (readers.h) walks the file line by line, adds one "string"
// entry per variable with its final value, and fills EnvLines, EnvReferences
// and envExpressions for the reference diagnosis; values are decoded but
// never expanded there.
//
// parseEnv fails (throws ReadError) only to stop the whole parse: when the
// decoder rejects the file or one value, on "unclosed quoted value", on "too
// many entries" (more than 100000 references in the file) and at the entry
// limit. Line-level problems are diagnostics and reading goes on.
// Everything here is pure; safe to call from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/document.h"

namespace varnel::config {

// A name the reader accepts: an ASCII letter or "_", then ASCII letters,
// digits or "_".
bool envKey(std::string_view name);

// Looks for the quote that closes `value` (which opens with ' or "), from
// `pos` on; a backslash hides the character after it. On success `pos` is
// the closing quote; otherwise `pos` is where to resume once more text is
// appended, so a value that grows line by line is scanned only once.
bool quoteClosed(std::string_view value, std::size_t& pos);

struct ScannedReferences {
  std::vector<EnvReference> references;  // in order of appearance
  bool complex = false;                  // a "${" without "}", or braces around something other than a name
};

// The $NAME and ${NAME} references of one raw value (the text after "=",
// trimmed, an opening quote included, continuation lines joined with LF).
// `line` is the line on which the assignment starts; a reference's line
// counts the line feeds met on the way. Single-quoted values are literal.
ScannedReferences scanEnvReferences(std::string_view value, std::int64_t line);

}  // namespace varnel::config

// The .env reader. parseEnv walks the file once: each line is checked for
// what needs line numbers and strict names, and the value decoder reads the
// same statements in step with it (env_decoder.h), so no text is read twice
// and nothing is decoded ahead into a map. It adds one "string" entry per
// variable with its final value (the decoder's last assignment of the name),
// and records the line findings and the example generator's lines. Values
// are decoded but never expanded: what the reference diagnosis needs is
// handed back in an EnvReading, which lives only as long as the parse.
//
// parseEnv fails (throws ReadError) only to stop the whole parse: a syntax
// failure when the decoder rejects the file (then nothing read stays in the
// document, as if the file had been refused before its lines were walked)
// or one value, or for a quoted value that never closes; a limit failure for
// more than 100000 references in the file and at the entry limit.
// Line-level problems are diagnostics and reading goes on.
// Everything here is pure; safe to call from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.h"
#include "model/huge_pages.h"
#include "readers/env_decoder.h"

namespace varnel::config {

// One $NAME or ${NAME} in a .env value; offsets count bytes of the raw value
// text after the "=", an opening quote included.
struct EnvReference {
  std::string_view Name;  // a view into the value it was found in
  std::int64_t Line = 0;
  std::int64_t Start = 0;
  std::int64_t End = 0;
  bool operator==(const EnvReference&) const = default;
};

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

// The last assignment of one variable as the line walk read it: the value
// decoded on its own, and where its references stand in the reading's lists.
// Most variables have none, so these lists are kept once for all.
struct EnvVariable {
  std::string_view expression;
  std::uint32_t first = 0;  // of its references
  std::uint32_t count = 0;
};

// What the reader hands the reference diagnosis. Its views point into the
// parsed text and into its own storage. Its lists hold about one item per
// line of a large file.
struct EnvReading {
  template <class T>
  using List = std::vector<T, HugePageAllocator<T>>;

  List<EnvVariable> variables;  // by entry index
  // The references of every variable, each variable's together; beside each,
  // its place in the expression (none where the decoder dropped its text) and
  // the entry index of the variable it names (UINT32_MAX: not defined).
  List<EnvReference> references;
  List<std::optional<EnvSpan>> places;
  List<std::uint32_t> targets;
  // Length of the text the expansion's size bound counts for a reference
  // before it is replaced: a marker that does not occur in the file, its
  // number and "_END".
  std::size_t markerLength = 0;
  std::deque<std::string> texts;  // decoded values and joined lines the parsed text does not hold

  std::span<const EnvReference> referencesOf(const EnvVariable& v) const {
    return std::span(references).subspan(v.first, v.count);
  }

  // The expression with each placed reference k written as the marker
  // followed by k and "_END": how the bound sees it.
  std::string marked(const EnvVariable& variable) const;
};

EnvReading parseEnv(Document& doc, std::string_view text);

}  // namespace varnel::config

// The parse driver: from a file's name and bytes to a Document.
//
// Parse never fails. Every problem, from an unsupported name to a syntax
// error, is a diagnostic in the returned document, whose Valid flag is false
// exactly when an "error" diagnostic was recorded. A successfully read
// document ends with one "summary" diagnostic. Parse and Format depend only on
// their arguments and may run on any thread.
#pragma once

#include <string>
#include <string_view>

#include "model/byte_block.h"
#include "model/document.h"
#include "model/secrets.h"

namespace varnel::config {

// The last element of a path; both "/" and "\" separate elements.
std::string_view lastPathElement(std::string_view path);

// "env", "ini", "json", "yaml", "toml", or "" for an unsupported file name.
// The extended reading also takes the INI family (.cfg, .conf, .cnf,
// .service, .socket, .timer, .mount, .desktop, .editorconfig) as "ini" and
// .jsonc and .babelrc as "json"; every other name is named as without it.
std::string Format(std::string_view path, bool extended = false);

// How a file is read. The defaults give the standard reading; callers that
// offer other readings (the command line, the preferences) set them here, and
// the driver passes them down, so no reader looks at anything global.
struct ParseOptions {
  // A format word ("env", "ini", ...) that replaces the one the name gives.
  std::string format;
  SecretDetection secrets = SecretDetection::broad;
  // The extended reading: the INI family's names, continuation lines and
  // keys without a value; YAML streams, merge keys and tags; JSON with
  // comments for the names whose own tools read them (see the readers).
  // Without it, a file it would read carries Document::ExtendedReads.
  bool extended = false;
};

// `path` is stored as given; only its last element decides the format.
// `data` is the whole file as read (at most 16 MiB are decoded).
Document Parse(std::string_view path, std::string_view data, const ParseOptions& options = {});

// The same, taking the bytes over: they are released as soon as the reader is
// done with them, before entries are built, which keeps peak memory down.
Document ParseOwned(std::string_view path, ByteBlock&& data, const ParseOptions& options = {});

}  // namespace varnel::config

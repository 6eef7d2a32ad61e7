// JSON with comments, as the extended reading reads it for the files whose
// own tools allow comments: tsconfig*.json, jsconfig*.json,
// devcontainer.json, .devcontainer.json, any file under a .vscode folder,
// *.jsonc, .eslintrc.json and .babelrc. There "//" line comments, "/* */"
// block comments and a comma before a closing "]" or "}" are allowed;
// everything else is the JSON reader's (json_reader.h), its literal numbers
// and duplicate warnings included.
//
// The comments and those commas are blanked out of a copy of the text, each
// code point of a comment by one space, line feeds kept, so that the JSON
// reader places every entry on the line and column it has in the file. A
// block comment that never closes is left as it is, for the JSON reader to
// refuse. Pure; safe to call from any thread.
#pragma once

#include <string>
#include <string_view>

#include "model/document.h"

namespace varnel::config {

// Whether the last element of `path` (or a .vscode folder it lies in) names
// a JSON file whose tools read comments.
bool readsJsonComments(std::string_view path);

// `text` with its comments and trailing commas blanked (see above).
std::string withoutJsonComments(std::string_view text);

// readJson over the blanked text. A syntax failure is told by its line.
void readJsonWithComments(Document& doc, std::string_view text);

}  // namespace varnel::config

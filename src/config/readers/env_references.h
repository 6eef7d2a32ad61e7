// Reference diagnosis of a .env document: reports $NAME / ${NAME} references
// to variables the file does not define and references that close a cycle,
// expands every value whose references all resolve inside the file (so an
// entry shows its effective value), and marks every variable that draws on a
// possible secret, directly or through others, as a possible secret.
//
// The parse driver calls diagnoseReferences once, after parseEnv, and only
// for a document without an error diagnostic, with what parseEnv handed
// back. It reads Entries and the reading, changes entry values and their
// Empty and Secret flags, and appends "unresolved reference", "cyclic
// reference" and "reference limit" warnings.
//
// Nothing here fails. The walk is iterative, so a chain of any length is
// safe; no expanded text above 16 MiB is ever built, for one replacement or
// for the whole file. Works on one document; no shared state.
#pragma once

#include "model/document.h"
#include "readers/env_reader.h"

namespace varnel::config {

void diagnoseReferences(Document& doc, const EnvReading& reading);

}  // namespace varnel::config

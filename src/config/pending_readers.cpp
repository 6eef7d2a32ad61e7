// Temporary: the .env reader is being written.
#include "config/read_error.h"
#include "config/readers.h"

namespace varnel::config {

void parseEnv(Document&, std::string_view) { throw ReadError("env reader not built"); }
void diagnoseReferences(Document&) {}

}  // namespace varnel::config

// Temporary: the .env, YAML and INI readers are being written.
#include "config/read_error.h"
#include "config/readers.h"

namespace varnel::config {

void parseEnv(Document&, std::string_view) { throw ReadError("env reader not built"); }
void parseINI(Document&, std::string_view) { throw ReadError("ini reader not built"); }
GenericValue readYamlStream(Document&, std::string_view) { throw ReadError("yaml reader not built"); }
void diagnoseReferences(Document&) {}

}  // namespace varnel::config

// Temporary: the YAML and INI readers are being written.
#include "config/read_error.h"
#include "config/readers.h"

namespace varnel::config {

void parseINI(Document&, std::string_view) { throw ReadError("ini reader not built"); }
GenericValue readYamlStream(Document&, std::string_view) { throw ReadError("yaml reader not built"); }

}  // namespace varnel::config

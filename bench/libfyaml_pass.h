// libfyaml's bare event pass, the yardstick for the YAML reader: every event
// of the stream, with each scalar's text.
#pragma once

#include <cstddef>
#include <string_view>

namespace varnel::bench {

// The bytes of scalar text the pass handed out.
std::size_t libfyamlEventPass(std::string_view input);

}  // namespace varnel::bench

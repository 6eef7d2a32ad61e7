// Where the commands' JSON goes: standard output, in the chunks the writer
// hands over, so a long listing is never held whole in memory.
#pragma once

#include <cstdio>
#include <string>

namespace varnel::cli {

// Writes `out` to standard output and empties it; a JsonWriter drain.
inline void flushToStdout(std::string& out) {
  std::fwrite(out.data(), 1, out.size(), stdout);
  out.clear();
}

}  // namespace varnel::cli

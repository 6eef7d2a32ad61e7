// Size limits of one document. Every reader and the parse driver take their
// bounds from here, so the figures shown to users and the ones enforced agree.
#pragma once

#include <cstddef>
#include <cstdint>

namespace varnel::config::limits {

inline constexpr std::size_t fileBytes = 16 * 1024 * 1024;         // bytes of one file
inline constexpr std::size_t entries = 100000;                     // entries of one document
inline constexpr std::int64_t depth = 64;                          // levels below the top-level value
inline constexpr std::int64_t nodes = 100000;                      // values read by the JSON/YAML reader
inline constexpr std::size_t envReferences = 100000;               // references per .env file
inline constexpr std::size_t envExpandedBytes = 16 * 1024 * 1024;  // expanded text per .env file

}  // namespace varnel::config::limits

// Bounds of one workspace and of one import.
#pragma once

#include <cstddef>

namespace varnel::app::limits {

inline constexpr std::size_t documents = 500;
inline constexpr std::size_t entries = 250000;
inline constexpr std::size_t sourceBytes = 128 * 1024 * 1024;
inline constexpr std::size_t walkItems = 20000;    // items visited by one folder walk
inline constexpr std::size_t importPaths = 500;    // paths collected per import

inline constexpr const char* notice =
    "Import limit reached: 500 files, 250,000 entries, 128 MiB of source text or 20,000 directory items. Narrow "
    "the selected folder.";

}  // namespace varnel::app::limits

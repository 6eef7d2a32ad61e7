// The limits App puts on outputs before they are shown or written: the cut
// of report previews, and the tests of a destination typed in the page.
// Pure functions, safe on any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace varnel::app {

inline constexpr std::size_t previewLimit = 262144;
inline constexpr std::string_view excerptNote = "\n[Preview excerpt. The complete report will be saved.]";
inline constexpr std::size_t outputLimit = 67108864;

// The report whole when it holds at most previewLimit bytes, else its first
// previewLimit bytes (a character may be cut) and the excerpt note.
std::string previewCut(std::string report);

// Throws OperationError with outputTooLarge for more than outputLimit bytes.
void checkOutputSize(std::size_t bytes);
// Throws OperationError with fullOutputPath for a destination that is blank
// or does not begin with "/".
void checkTypedDestination(const std::string& destination);
// Both, in that order.
void checkTypedOutput(std::string_view bytes, const std::string& destination);

}  // namespace varnel::app

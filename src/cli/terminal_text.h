// Text meant for a person at a terminal: whether to colour it, the colours,
// and how many columns a text takes there, so that tables line up when keys
// hold wide or combining characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace varnel::cli {

enum class ColourChoice { automatic, always, never };

// From the option's word: "auto", "always" or "never".
ColourChoice colourChoice(std::string_view word);

// Colour goes to standard output only when asked for, or by default when it
// is a terminal and NO_COLOR is unset or empty.
bool colourOn(ColourChoice choice);

enum class Tint { bold, red, yellow, cyan, green, dim };

// `text` wrapped in the escape sequences of `tint` when `on`, else as it is.
std::string paint(std::string_view text, Tint tint, bool on);

// The columns `text` takes on a terminal: wide and full-width characters
// take two, combining marks and format characters none, others one.
std::size_t displayWidth(std::string_view text);

}  // namespace varnel::cli

/*
 * Turns the colour option into a decision, wraps text in ANSI escape sequences, and measures text
 * in terminal columns with ICU character properties so that the table printer can pad its cells.
 */
#include "cli/terminal_text.h"

#include <unicode/uchar.h>
#include <unistd.h>

#include <cstdlib>

#include "model/text.h"

namespace varnel::cli {

ColourChoice colourChoice(std::string_view word) {
  if (word == "always") return ColourChoice::always;
  if (word == "never") return ColourChoice::never;
  return ColourChoice::automatic;
}

bool colourOn(ColourChoice choice) {
  // always and never decide alone; automatic also needs NO_COLOR unset or empty and standard
  // output a terminal.
  if (choice != ColourChoice::automatic) return choice == ColourChoice::always;
  const char* noColour = std::getenv("NO_COLOR");
  return (noColour == nullptr || *noColour == '\0') && ::isatty(STDOUT_FILENO) == 1;
}

std::string paint(std::string_view text, Tint tint, bool on) {
  if (!on) return std::string(text);
  // Indexed by the Tint value, so this array must keep the enum's order: bold, red, yellow, cyan,
  // green, dim.
  static constexpr const char* starts[] = {"\033[1m", "\033[31m", "\033[33m", "\033[36m", "\033[32m", "\033[2m"};
  return starts[int(tint)] + std::string(text) + "\033[0m";
}

std::size_t displayWidth(std::string_view text) {
  std::size_t width = 0;
  for (std::size_t at = 0; at < text.size();) {
    char32_t c = 0;
    const std::size_t length = config::decodeUtf8(text, at, c);
    if (length == 0) {  // shown as one replacement character
      ++width;
      ++at;
      continue;
    }
    at += length;
    const std::int32_t category = u_charType(UChar32(c));
    // Marks and format characters add nothing, so "e" followed by a combining accent takes one
    // column.
    if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK || category == U_FORMAT_CHAR) continue;
    const std::int32_t eastAsian = u_getIntPropertyValue(UChar32(c), UCHAR_EAST_ASIAN_WIDTH);
    width += eastAsian == U_EA_WIDE || eastAsian == U_EA_FULLWIDTH ? 2 : 1;
  }
  return width;
}

}  // namespace varnel::cli

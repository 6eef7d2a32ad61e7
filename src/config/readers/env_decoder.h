// The .env value decoder: turns the statements of a .env text into the final
// value of each name. It never substitutes anything: a "$" is an ordinary
// character that also counts as a name character, so the decoder reads it
// exactly as it would read a placeholder made of name characters standing in
// for it, without the reader having to build that longer text. References
// are the reader's business.
//
//   auto values = decodeEnv("A=1\nB=\"two\\nlines\"\n");  // A -> 1, B -> two<LF>lines
//
// Reading rules: CR LF counts as LF; blank space and "#" comment statements
// between assignments are skipped; a name (after an optional "export ") is
// made of letters, digits, "$", ".", "_" and blanks and ends at "=" or ":"; a
// quoted value ends at the first matching quote not directly preceded by a
// backslash and may span lines (double quotes decode \n, \r and \x -> x);
// any other value runs to the end of its line, is cut at the last "#" that
// follows a blank and is trimmed. A later assignment of a name replaces the
// earlier one. Blank here means tab, VT, FF, CR, space, U+0085 and U+00A0.
//
// Failures: malformed input (a character that cannot be part of a name, a
// name with no "=" or ":" after it, a quoted value that is never closed)
// throws ReadError with a fixed text that carries no line and no input.
// Pure; safe to call from any thread.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace varnel::config {

// Name -> decoded value of its last assignment, ordered by name.
std::map<std::string, std::string> decodeEnv(std::string_view text);

// The text with every CR LF pair made a single LF; a lone CR stays. The
// reader splits lines on the same terms.
std::string withLineFeeds(std::string_view text);

}  // namespace varnel::config

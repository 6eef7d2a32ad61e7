// Texts the command line prints that the user did not write to the
// terminal themselves, such as paths: a file name may hold line feeds that
// forge lines or escape sequences that drive the terminal. Every C0
// control and DEL is written as a visible escape instead: \n, \r, \t, and
// \xHH (two lower-case hexadecimal digits) for the others. Every other
// byte, a backslash too, is kept.
#pragma once

#include <string>
#include <string_view>

namespace varnel::cli {

std::string visibleText(std::string_view text);

}  // namespace varnel::cli

// Who may talk to the loopback server: a request must name the server's own
// loopback address in its Host header (so a page on another site, reaching
// 127.0.0.1 through a name it controls, is refused), and every API request
// must also carry the secret token printed at start.
//
// Pure functions, safe from any thread. newToken throws std::runtime_error
// when the system's random source fails.
#pragma once

#include <string>
#include <string_view>

namespace varnel::shell::web {

// 32 random bytes as 64 lower-case hexadecimal digits.
std::string newToken();

// Compares in time independent of where the texts differ; an empty expected
// token matches nothing.
bool sameToken(std::string_view given, std::string_view expected);

// True exactly for "127.0.0.1:<port>".
bool loopbackHost(std::string_view host, int port);

}  // namespace varnel::shell::web

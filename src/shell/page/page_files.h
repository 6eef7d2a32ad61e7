// The page the shells show: index.html, its script modules and its style
// sheet, built into the program from frontend/page at build time. Both
// shells serve these files and nothing else, with the content-security policy below (the
// page carries the same policy in its own meta element).
//
// Everything here is immutable data and pure lookups: safe from any thread.
#pragma once

#include <span>
#include <string_view>

namespace varnel::shell::page {

struct File {
  std::string_view path;   // relative to the page root: "index.html", "js/main.js"
  std::string_view bytes;
};

// Every built-in file, sorted by path.
std::span<const File> files();

// The file a request path names: "/" and "" name index.html; a leading "/"
// is optional. Nothing outside the table is served: a path that is not in it
// exactly, such as one with "..", a query or a trailing slash, finds nothing.
const File* find(std::string_view requestPath);

// The media type by file extension; module scripts must be "text/javascript"
// or the engine refuses to run them. Unknown extensions are
// "application/octet-stream".
std::string_view mimeType(std::string_view path);

// Only the page's own origin: no inline script or style, images also from
// data: addresses, no plugins, no base address.
inline constexpr std::string_view contentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
    "connect-src 'self'; object-src 'none'; base-uri 'none'";

}  // namespace varnel::shell::page

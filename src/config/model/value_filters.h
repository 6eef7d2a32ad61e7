// The values that only stand in for a credential, point to one or say
// something else entirely: placeholders, references and templates, booleans,
// numbers, versions, durations, file paths, e-mail addresses, plain URLs and
// lower-case names. One table of records (id and pattern), tried in order;
// the precise secret rules leave a value alone when any of them holds.
// Pure, any thread; the patterns are compiled on each thread's first use.
#pragma once

#include <string_view>

namespace varnel::config {

// The id of the first filter that holds for `value` (trimmed), or "" when
// none does.
std::string_view nonCredentialFilter(std::string_view value);

}  // namespace varnel::config

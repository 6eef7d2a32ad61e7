// The secret heuristic shared by every reader and by reference expansion.
// The patterns are compiled once, on first use, and only read afterwards, so
// PossibleSecret is safe to call from any number of threads.
#pragma once

#include <string_view>

namespace varnel::config {

// Which entries count as possible secrets: every one whose key names a
// credential (broad), or only values that look like working credentials.
enum class SecretDetection { broad, precise };

// False for a blank value; otherwise true when the key path looks like a
// credential name or the value looks like a credential.
bool PossibleSecret(std::string_view key, std::string_view value);

bool secretKeyMatch(std::string_view key);
bool secretValueMatch(std::string_view value);

}  // namespace varnel::config

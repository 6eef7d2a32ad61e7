// The secret heuristic shared by every reader and by reference expansion.
// The patterns are compiled on a thread's first use, for that thread alone,
// and only read afterwards, so PossibleSecret is safe to call from any number
// of threads, which never wait on each other.
#pragma once

#include <string_view>

#include "model/secret_rules.h"

namespace varnel::config {

// Which entries count as possible secrets: every one whose key names a
// credential (broad), or only values that look like working credentials.
enum class SecretDetection { broad, precise };

// False for a blank value; otherwise true when the key path looks like a
// credential name or the value looks like a credential.
bool PossibleSecret(std::string_view key, std::string_view value);

// Why the entry is a possible secret in the given mode, or none. Broad
// mode answers PossibleSecret, naming whether the key or the value made it.
SecretRule SecretRuleOf(std::string_view key, std::string_view value, SecretDetection mode);

bool secretKeyMatch(std::string_view key);
bool secretValueMatch(std::string_view value);

}  // namespace varnel::config

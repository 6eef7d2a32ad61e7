// Whether a key path names a credential, read on word boundaries: the last
// element of the path is split into lower-case words at "_", "-", ".",
// spaces and camelCase humps, so "automountServiceAccountToken" ends in the
// word "token" while "authors", "tokenizer", "passwordless" and
// "NUM_TOKENS" hold no credential word at all. The key must end in a
// credential's name ("password", "api key", "client secret", ...); one that
// ends in anything else ("_file", "_path", "_name", "_ref", "_ttl",
// "_length") names something about a credential, and "existingSecret" the
// name of one. Pure, any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varnel::config {

// The words of `element`, lower case, in order.
std::vector<std::string> keyWords(std::string_view element);

// The last element of a key path: after the last "." outside brackets, a
// bracketed name without its quotes, a list index dropped.
std::string_view lastKeyElement(std::string_view key);

bool credentialKey(std::string_view key);

// Whether every space-separated word of `keywords` is a word of some
// element of the key path.
bool keyHoldsWords(std::string_view key, std::string_view keywords);

}  // namespace varnel::config

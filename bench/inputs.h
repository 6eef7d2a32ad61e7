// Deterministic benchmark inputs: records of eight mixed-type leaves (text,
// integers, floats, booleans, a token-like value under a secret-looking key,
// a URL, and now and then a GitHub-style token), written as JSON or TOML.
#pragma once

#include <string>

namespace varnel::bench {

struct InputShape {
  int records = 10000;      // 9 entries each: the record and its 8 leaves
  int descriptionWords = 110;  // sets the file size (about 10 MB at the defaults)
};

std::string jsonInput(const InputShape& shape = {});
std::string tomlInput(const InputShape& shape = {});

}  // namespace varnel::bench

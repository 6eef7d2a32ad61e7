// A request target split into its path and query, both percent-decoded the
// way browsers encode them ("+" is a space only in the query).
//
// Pure, safe from any thread. A malformed escape is kept as written.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varnel::shell::web {

struct RequestTarget {
  std::string path;
  std::vector<std::pair<std::string, std::string>> query;

  // The first value given for `name`, or the empty text.
  std::string param(std::string_view name) const;
};

RequestTarget parseTarget(std::string_view target);

}  // namespace varnel::shell::web

#include "model/messages.h"

namespace varnel::config {

std::string fillMessage(std::string_view templ, std::string_view value) {
  std::string out;
  auto mark = templ.find('%');
  if (mark == std::string_view::npos || mark + 1 >= templ.size()) return std::string(templ);
  out.reserve(templ.size() + value.size());
  out.append(templ.substr(0, mark)).append(value).append(templ.substr(mark + 2));
  return out;
}

}  // namespace varnel::config

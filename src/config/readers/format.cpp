#include <string>

#include "model/text.h"
#include "readers/parse.h"

namespace varnel::config {

std::string_view lastPathElement(std::string_view path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.remove_suffix(1);
  const auto slash = path.find_last_of("/\\");
  if (slash == std::string_view::npos || path.size() == 1) return path;
  return path.substr(slash + 1);
}

std::string Format(std::string_view path) {
  const std::string name = toLowerSimple(lastPathElement(path));
  const std::string_view n(name);
  if (n == ".env" || n.starts_with(".env.") || n.ends_with(".env")) return "env";
  const auto dot = n.rfind('.');
  if (dot == std::string_view::npos) return "";
  const std::string_view ext = n.substr(dot);
  if (ext == ".ini") return "ini";
  if (ext == ".json") return "json";
  if (ext == ".toml") return "toml";
  if (ext == ".yaml" || ext == ".yml") return "yaml";
  return "";
}

}  // namespace varnel::config

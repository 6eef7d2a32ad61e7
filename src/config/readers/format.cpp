/*
 * Picks a reader format from a path's last element in lower case. Names of .env files give "env",
 * and the common extensions give "ini", "json", "toml" or "yaml". Only the extended reading tries
 * the further INI and JSON names; anything else gives an empty string.
 */
#include <string>

#include "model/text.h"
#include "readers/parse.h"

namespace varnel::config {

// Trailing slashes or backslashes are dropped first, except for a lone one: "a/b/" gives "b", and
// "/" stays "/".
std::string_view lastPathElement(std::string_view path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.remove_suffix(1);
  const auto slash = path.find_last_of("/\\");
  if (slash == std::string_view::npos || path.size() == 1) return path;
  return path.substr(slash + 1);
}

namespace {

std::string_view extensionOf(std::string_view name) {
  const auto dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

// The names the extended reading adds, all of them files that their own
// tools read as INI or as JSON with comments. `name` is in lower case.
std::string extendedFormat(std::string_view name) {
  static constexpr std::string_view iniExtensions[] = {".cfg",     ".conf",   ".cnf",   ".service",
                                                       ".socket",  ".timer",  ".mount", ".desktop"};
  const std::string_view ext = extensionOf(name);
  for (const std::string_view known : iniExtensions) {
    if (ext == known) return "ini";
  }
  if (name == ".editorconfig") return "ini";
  if (ext == ".jsonc" || name == ".babelrc") return "json";
  return "";
}

}  // namespace

std::string Format(std::string_view path, bool extended) {
  const std::string name = toLowerSimple(lastPathElement(path));
  const std::string_view n(name);
  // Checked before the extensions, so ".env.json" reads as env, as do ".env" and "prod.env".
  if (n == ".env" || n.starts_with(".env.") || n.ends_with(".env")) return "env";
  const std::string_view ext = extensionOf(n);
  if (ext == ".ini") return "ini";
  if (ext == ".json") return "json";
  if (ext == ".toml") return "toml";
  if (ext == ".yaml" || ext == ".yml") return "yaml";
  return extended ? extendedFormat(n) : "";
}

}  // namespace varnel::config

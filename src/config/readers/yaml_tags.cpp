/*
 * Decides which scalar tags the extended reading shows as plain text, and builds that text with
 * any local tag kept in front.
 */
#include "readers/yaml_tags.h"

#include "readers/yaml_scalars.h"

namespace varnel::config {

namespace {

bool isLocal(std::string_view tag) { return tag.starts_with('!') && !tag.starts_with("!!"); }

}  // namespace

bool readsAsTaggedText(std::string_view tag) {
  return tag != yamlTag::str && tag != yamlTag::boolean && tag != yamlTag::integer && tag != yamlTag::floating &&
         tag != yamlTag::null && tag != yamlTag::timestamp;
}

std::string taggedText(std::string_view tag, std::string_view value) {
  // A "!!" or global tag is dropped; "!Ref" with "x" gives "!Ref x".
  if (!isLocal(tag)) return std::string(value);
  std::string text(tag);
  if (!value.empty()) text.append(" ").append(value);
  return text;
}

}  // namespace varnel::config

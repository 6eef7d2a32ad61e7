#include <webkit/webkit.h>

#include "shell/desktop/runtime_check.h"

namespace varnel::shell::desktop {

// The library's own numbers, not the headers the program was built with.
std::string installedWebKitVersion() {
  const unsigned major = webkit_get_major_version();
  if (major == 0) return {};
  return std::to_string(major) + "." + std::to_string(webkit_get_minor_version()) + "." +
         std::to_string(webkit_get_micro_version());
}

}  // namespace varnel::shell::desktop

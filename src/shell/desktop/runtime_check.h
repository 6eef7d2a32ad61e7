// The start-up check of the browser engine: the WebKitGTK library the program
// runs with must be at least the version whose features the page and the
// window rely on (script message replies, evaluate_javascript, module
// scripts from a custom scheme). The program never installs a runtime.
//
// compareVersions and checkRuntime are pure; installedWebKitVersion asks the
// loaded library. All are safe from any thread.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace varnel::shell::desktop {

inline constexpr std::string_view minimumWebKit = "2.40.0";

class VersionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Dotted decimal versions, a missing part counting as 0: negative when a is
// older than b, zero when they are the same version, positive when a is
// newer. Throws VersionError naming a text that is not such a version.
int compareVersions(std::string_view a, std::string_view b);

// The version text of the loaded library, "" when none reports one.
std::string installedWebKitVersion();

// Gives the version text; throws std::exception when the question fails.
using VersionQuery = std::function<std::string()>;

// Nothing when the runtime is usable, else the message to show the user:
// the runtime missing, too old, or the query or comparison failing.
std::optional<std::string> checkRuntime(const VersionQuery& query = installedWebKitVersion,
                                        std::string_view minimum = minimumWebKit);

}  // namespace varnel::shell::desktop

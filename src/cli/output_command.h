// What the output commands (report, example) share: the --output option,
// and delivering the output either to standard output, byte for byte, or to
// a new file through the workspace's writer with all of its refusals.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace varnel::cli {

// Prints "varnel-cli COMMAND: TEXT" to standard error; returns 2.
int refuse(const char* command, std::string_view text);

// With no `output`, prints what `print` hands out as it is written;
// otherwise calls `save` with
// the output's absolute path (taken against the working folder) and prints
// the path written. A blank `output` is refused as the page's typed
// destinations are, before it could name a file in the working folder. A
// refusal of either goes to standard error and gives 2; success gives 0.
// Throws OutputError when standard output fails.
int deliver(const char* command, const std::optional<std::string>& output,
            const std::function<void(const std::function<void(std::string_view)>& write)>& print,
            const std::function<std::string(const std::string& destination)>& save);

// The ID under which the workspace holds the file at `path` as given.
std::string loadedID(const std::string& path);

}  // namespace varnel::cli

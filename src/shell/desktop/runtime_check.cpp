/*
 * Compares dotted version texts part by part and turns the engine's version query into either a
 * message for the user or nothing.
 */
#include "shell/desktop/runtime_check.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace varnel::shell::desktop {

namespace {

// Splits on dots into numbers, so "2.40.0" gives {2, 40, 0}. An empty part, as in "2..0" or a
// trailing dot, throws, as does a non-digit, as in "2.40rc".
std::vector<unsigned long> parts(std::string_view text) {
  std::vector<unsigned long> out;
  std::string_view rest = text;
  while (true) {
    const std::size_t dot = rest.find('.');
    const std::string_view part = rest.substr(0, dot);
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (part.empty() || error != std::errc() || end != part.data() + part.size()) {
      throw VersionError("WebKitGTK version \"" + std::string(text) + "\" cannot be read");
    }
    out.push_back(value);
    if (dot == std::string_view::npos) return out;
    rest.remove_prefix(dot + 1);
  }
}

}  // namespace

int compareVersions(std::string_view a, std::string_view b) {
  const auto left = parts(a), right = parts(b);
  for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
    // The shorter version is padded with zeros, so "2.40" equals "2.40.0" and "2.41" is newer than
    // "2.40.9".
    const unsigned long x = i < left.size() ? left[i] : 0, y = i < right.size() ? right[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

std::optional<std::string> checkRuntime(const VersionQuery& query, std::string_view minimum) {
  std::string version;
  try {
    version = query();
  } catch (const std::exception& e) {
    return "WebKitGTK check failed: " + std::string(e.what());
  }
  // An empty answer from the query is read as no runtime at all.
  if (version.empty()) {
    return "WebKitGTK runtime is required. Install it separately before running Varnel. No runtime will be "
           "downloaded";
  }
  try {
    if (compareVersions(version, minimum) < 0) {
      return "WebKitGTK " + version + " is too old; install a supported runtime separately";
    }
  } catch (const VersionError& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

}  // namespace varnel::shell::desktop

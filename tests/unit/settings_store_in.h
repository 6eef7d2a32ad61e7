// A settings store whose configuration folder is a test's own folder.
#pragma once

#include <optional>
#include <string>

#include "storage/settings.h"

namespace varnel::test {

inline storage::SettingsStore settingsStoreIn(const std::string& folder) {
  return storage::SettingsStore([folder](std::string&) -> std::optional<std::string> { return folder; });
}

}  // namespace varnel::test

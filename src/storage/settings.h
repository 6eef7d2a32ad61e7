// The user's preferences and their file, settings.json in the configuration
// folder ($XDG_CONFIG_HOME, else ~/.config) under KESTRAVEN/Varnel.
//
// This is the only code that reads or writes that file. Nothing here keeps
// state. Saves may run from any thread and any number of programs at once:
// each takes the writers' advisory lock (settings.lock beside the file) and
// replaces the file whole, so the file always holds one complete record.
// Which of two racing saves lands last is the callers' business: a program
// that must keep its own saves in order serialises them. Failures are
// returned as message texts.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "wire/json_writer.h"

namespace varnel::storage {

struct Settings {
  std::string Theme = "dark";  // "dark", "light" or "system"
  bool MaskSensitive = true;   // always true once loaded or saved
  bool RememberRecent = false;
  std::string ExportFormat = "html";  // "html", "json" or "txt"
  bool Recursive = false;
  std::vector<std::string> Recent;  // absolute paths, most recent first
  bool operator==(const Settings&) const = default;
};

// An error text, or nothing on success.
using Error = std::optional<std::string>;

inline constexpr std::size_t maxRecent = 15;

Settings Default();

// "invalid theme" or "invalid export format" (the theme is checked first).
Error Validate(const Settings& settings);

// The record as a JSON object, keys in the order above.
void writeJson(config::JsonWriter& w, const Settings& settings);

// The exact text of the settings file for a record as Save writes it.
std::string encodeSettings(const Settings& settings);

struct Loaded {
  Settings settings;  // the defaults whenever `error` is set
  Error error;
};

class SettingsStore {
 public:
  // Finds the configuration folder; the default reads $XDG_CONFIG_HOME and
  // $HOME. Tests give a folder of their own.
  using FolderResolver = std::function<std::optional<std::string>(std::string& failure)>;

  SettingsStore();
  explicit SettingsStore(FolderResolver resolver) : resolve_(std::move(resolver)) {}

  // The file's full path, or the failure to find the configuration folder.
  std::optional<std::string> Path(std::string& failure) const;

  // The record in the file; a missing file is the defaults without error. A
  // malformed file, a value of the wrong type or trailing data give the
  // defaults and "settings could not be read", and so does anything but a
  // regular file of at most 1 MiB (a pipe or a device is never opened for
  // reading, so Load never blocks).
  Loaded Load() const;

  // Validates, normalises (mask on, recent list emptied when not remembered,
  // cut to 15) and writes the file, creating its folders (0700) as needed:
  // under the writers' lock (waiting at most a few seconds for another
  // writer), into a temporary file of the same folder with owner-only
  // permissions that is flushed and renamed over the old file, and the
  // folder flushed. A failed save leaves the old file as it was.
  Error Save(const Settings& settings) const;

 private:
  FolderResolver resolve_;
};

}  // namespace varnel::storage

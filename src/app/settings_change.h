// A change of preferences as the page asks for it: only the fields it
// carries change, every other one keeps the value in force. A request that
// leaves "rememberRecent" out therefore never empties the recent list; only
// switching remembering off does. The page never sets the list itself.
//
//   app.SaveSettings(SettingsChange{.Theme = "system"});
#pragma once

#include <optional>
#include <string>

#include "storage/settings.h"

namespace varnel::app {

struct SettingsChange {
  std::optional<std::string> Theme;
  std::optional<bool> RememberRecent;
  std::optional<std::string> ExportFormat;
  std::optional<bool> Recursive;
  std::optional<bool> ExtendedReading;
  std::optional<std::string> SecretDetection = {};

  // A change of every field the page's form holds.
  static SettingsChange of(const storage::Settings& form) {
    return {form.Theme,     form.RememberRecent,  form.ExportFormat,
            form.Recursive, form.ExtendedReading, form.SecretDetection};
  }

  // The record in force after the change: the mask stays on, and the recent
  // list is emptied only when remembering ends up off.
  storage::Settings appliedTo(storage::Settings inForce) const {
    if (Theme) inForce.Theme = *Theme;
    if (RememberRecent) inForce.RememberRecent = *RememberRecent;
    if (ExportFormat) inForce.ExportFormat = *ExportFormat;
    if (Recursive) inForce.Recursive = *Recursive;
    if (ExtendedReading) inForce.ExtendedReading = *ExtendedReading;
    if (SecretDetection) inForce.SecretDetection = *SecretDetection;
    inForce.MaskSensitive = true;
    if (!inForce.RememberRecent) inForce.Recent.clear();
    return inForce;
  }
};

}  // namespace varnel::app

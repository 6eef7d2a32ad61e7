// How the preferences in force have files read: at import and when a loaded
// file is read again, so that both read it the same way.
#pragma once

#include "readers/parse.h"
#include "storage/settings.h"

namespace varnel::app {

// `base` holds a caller's own choices (the command line's --type), which the
// preferences do not touch.
inline config::ParseOptions readingOf(const storage::Settings& prefs, config::ParseOptions base = {}) {
  base.extended = prefs.ExtendedReading;
  base.secrets = prefs.SecretDetection == "precise" ? config::SecretDetection::precise : config::SecretDetection::broad;
  return base;
}

}  // namespace varnel::app

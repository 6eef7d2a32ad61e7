// Hidden files shown in the file chooser for the lifetime of one dialog.
//
// Configuration files are mostly dotfiles (.env, .env.example), which the
// chooser hides until Ctrl+H. GTK 4.8 has no per-dialog switch for that: the
// chooser reads the shared key show-hidden of org.gtk.gtk4.Settings.FileChooser
// when it opens and writes its own state back when it closes, and the desktop
// portal's chooser reads the same key. So the key is turned on (and synced, for
// the portal's process) before the dialog is shown, and the user's own value is
// put back once the dialog has answered, after GTK's write-back: no other GTK 4
// program sees a lasting change. Without the schema nothing is touched.
// Main thread only.
#pragma once

#include <gio/gio.h>

namespace varnel::shell::desktop {

class HiddenFilesShown {
 public:
  HiddenFilesShown();
  ~HiddenFilesShown();
  HiddenFilesShown(const HiddenFilesShown&) = delete;
  HiddenFilesShown& operator=(const HiddenFilesShown&) = delete;

 private:
  GSettings* settings_ = nullptr;
  GVariant* userValue_ = nullptr;  // null: the user never set the key
};

}  // namespace varnel::shell::desktop

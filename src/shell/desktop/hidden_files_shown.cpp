/*
 * Forces the file chooser's show-hidden key on while the object lives, then puts back the user's
 * own value, or resets the key when the user had none.
 */
#include "shell/desktop/hidden_files_shown.h"

namespace varnel::shell::desktop {

namespace {

constexpr const char* schemaId = "org.gtk.gtk4.Settings.FileChooser";
constexpr const char* showHiddenKey = "show-hidden";

// The chooser's settings, or null where GTK's schema is not installed
// (g_settings_new would abort the program there).
GSettings* chooserSettings() {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (source == nullptr) return nullptr;
  // TRUE also searches the parent sources, so a schema installed system-wide is found.
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, schemaId, TRUE);
  if (schema == nullptr) return nullptr;
  GSettings* settings =
      g_settings_schema_has_key(schema, showHiddenKey) ? g_settings_new_full(schema, nullptr, nullptr) : nullptr;
  g_settings_schema_unref(schema);
  return settings;
}

}  // namespace

HiddenFilesShown::HiddenFilesShown() : settings_(chooserSettings()) {
  if (settings_ == nullptr) return;
  // This is read before the write below. A null result means the user had no value of their own,
  // and the destructor then answers with a reset rather than a set.
  userValue_ = g_settings_get_user_value(settings_, showHiddenKey);
  g_settings_set_boolean(settings_, showHiddenKey, TRUE);
  g_settings_sync();
}

HiddenFilesShown::~HiddenFilesShown() {
  if (settings_ == nullptr) return;
  if (userValue_ != nullptr) {
    g_settings_set_value(settings_, showHiddenKey, userValue_);
    g_variant_unref(userValue_);
  } else {
    g_settings_reset(settings_, showHiddenKey);
  }
  g_settings_sync();
  g_object_unref(settings_);
}

}  // namespace varnel::shell::desktop

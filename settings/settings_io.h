#pragma once
// Moving the settings record to and from an INI file.
#include <string>
#include <string_view>

#include "platform/ini/profile_store.h"
#include "platform/ui/message_box.h"
#include "settings/settings.h"

namespace chv {

// What reading and writing the settings need from the program around them.
class SettingsApp {
 public:
  virtual ~SettingsApp() = default;
  virtual ProfileStore& Profile() = 0;
  // Boxes for warnings that belong to no window (task-modal).
  virtual MessageBoxes& TaskBoxes() = 0;
  // Puts freshly read settings into effect (sliders, sound, timer, window); called at the end
  // of every ReadSettings.
  virtual void ApplySettings() {}
  // Writes settings to the program's own file, DefaultSettingsFile, as Save Settings does; a
  // program that also saves them in the background orders this write after its own.
  virtual bool WriteOwnFile(const TSettings& settings);
};

// Every field of settings from fileName (a bare name or a path), with the defaults and limits
// of its key (settings_keys.h); then app.ApplySettings(). Reading never fails: what is
// missing or cannot be read takes its default.
void ReadSettings(SettingsApp& app, TSettings& settings, std::string_view fileName);

// Every field of settings, and the format version, to fileName, in one replacement of the
// file under its update lock. A key that cannot be stored does not keep the others from being
// saved; false after any failure, with why (when given) naming the file and the reason. Safe
// on any thread whose files allow it.
bool StoreSettings(ProfileStore& store, const TSettings& settings, std::string_view fileName,
                   UiText* why = nullptr);

// StoreSettings through app's store; a failure is reported once, as "File write not
// successful." and a second line with the file and the reason. True when the file was written
// whole.
bool WriteSettings(SettingsApp& app, const TSettings& settings, std::string_view fileName);

}  // namespace chv

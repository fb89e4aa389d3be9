#pragma once
// Moving the settings record to and from an INI file.
#include <string_view>

#include "platform/ini/profile_store.h"
#include "platform/ui/message_box.h"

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
};

// Every field of Settings from fileName (a bare name or a path), with the defaults and limits
// of the record; then app.ApplySettings(). Reading never fails: what is missing or cannot be
// read takes its default.
void ReadSettings(SettingsApp& app, std::string_view fileName);

// Every field of Settings, and the format version, to fileName, in one replacement of the file
// under its update lock. A key that cannot be stored does not keep the others from being
// saved; any failure is reported once, as "File write not successful.".
void WriteSettings(SettingsApp& app, std::string_view fileName);

}  // namespace chv

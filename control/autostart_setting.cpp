/*
 * Changes the autostart entry before the setting, which is stored as 0 or 1; on failure it warns
 * and records whether an entry is present.
 */
#include "control/autostart_setting.h"

#include <string>

#include "platform/autostart/autostart.h"

namespace chv {

bool ApplyStartWithDesktop(TSettings& settings, int16_t wanted, MessageBoxes& boxes) {
  UiText error;
  if (SetAutostart(wanted != 0, error)) {
    settings.StartWithDesktop = wanted != 0 ? 1 : 0;
    return true;
  }
  boxes.Show(error, CHV_TEXT("Preferences", "Start with the desktop"), MessageIcon::Warning);
  settings.StartWithDesktop = AutostartPresent() ? 1 : 0;
  return false;
}

}  // namespace chv

#pragma once
// What the Preferences sheet needs of the program around it.
#include "platform/ui/message_box.h"

namespace chv {

class PreferencesHost {
 public:
  virtual ~PreferencesHost() = default;
  // Posts the stop request to the main panel: the sound stops while the sheet is open.
  virtual void PostStopSound() = 0;
  // Keeps the main window above all others, or no longer.
  virtual void SetTopmost(bool on) = 0;
  // Whether the program shows an icon in the notification area, so that its option is
  // offered; while it does not, the option keeps its value but is not shown.
  virtual bool HasTrayIcon() const { return false; }
  // Shows or hides that icon after TrayIcon may have changed.
  virtual void UpdateTrayIcon() {}
  // The frame's ApplyTimerSettings: the timer indicator, a new scheduler, the z-order.
  virtual void ApplyTimerSettings() = 0;
  // Boxes owned by the sheet's parent, for the Timer page's refusals.
  virtual MessageBoxes& Boxes() = 0;
};

}  // namespace chv

/*
 * Pure decisions from the caller's flags: hiding needs every tray condition to hold, and anything
 * less falls back to a result without the tray.
 */
#include "control/tray_rules.h"

namespace chv {

CloseAction OnWindowClose(CloseOrigin origin, bool trayIcon, bool trayShown) {
  return origin == CloseOrigin::Window && trayIcon && trayShown ? CloseAction::HideToTray
                                                                : CloseAction::Quit;
}

StartupShow StartupShowFor(bool minimizeOnStartup, bool trayIcon, bool trayAvailable) {
  if (!minimizeOnStartup) return StartupShow::Normal;
  return trayIcon && trayAvailable ? StartupShow::Hidden : StartupShow::Minimised;
}

}  // namespace chv

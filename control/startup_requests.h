#pragma once
// What the main window asks for once it has read the settings, in the order the requests are
// posted: they run after the window is shown, so it is minimised before the sound starts.
#include <vector>

#include "settings/settings.h"

namespace chv {

enum class StartupRequest {
  Minimise,    // MinimizeOnStartup without the tray icon
  HideToTray,  // MinimizeOnStartup with the tray icon: start hidden in the tray
  PlaySound,   // PlayOnStartup: UM_PLAYSOUND to the panel
};

std::vector<StartupRequest> StartupRequests(const TSettings& settings);

}  // namespace chv

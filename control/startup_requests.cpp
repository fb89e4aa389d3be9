#include "control/startup_requests.h"

namespace chv {

std::vector<StartupRequest> StartupRequests(const TSettings& s) {
  std::vector<StartupRequest> requests;
  if (s.MinimizeOnStartup) {
    // Closing the program here, as a minimise-to-tray once did, would end it before it
    // started; it waits hidden in the tray instead.
    requests.push_back(s.TrayIcon ? StartupRequest::HideToTray : StartupRequest::Minimise);
  }
  if (s.PlayOnStartup) requests.push_back(StartupRequest::PlaySound);
  return requests;
}

}  // namespace chv

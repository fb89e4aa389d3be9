#include "platform/saver/desktop/desktop_saver_probe.h"

#include <cstdlib>
#include <string_view>

namespace chv {

DesktopSaverProbe::DesktopSaverProbe(X11SaverProbe::Judge judge) : judge_(std::move(judge)) {}

bool DesktopSaverProbe::IsSaverRunning() {
  // Started on first use, so that a program whose reactions are off never connects. The
  // first answer is therefore "none"; a saver already running is reported a tick later.
  if (!started_) {
    started_ = true;
    bus_ = std::make_unique<DbusSaverProbe>();
    if (!bus_->Start()) bus_.reset();
    // A Wayland session's saver is the compositor's, which answers on the bus; an X display
    // there is Xwayland's, which a connection would only start for nothing.
    const char* session = std::getenv("XDG_SESSION_TYPE");
    if (!session || std::string_view(session) != "wayland") {
      x11_ = std::make_unique<X11SaverProbe>(std::string(), judge_);
      if (!x11_->Start()) x11_.reset();
    }
    return false;
  }
  if (bus_) bus_->Refresh();
  return (bus_ && bus_->Running()) || (x11_ && x11_->Running());
}

}  // namespace chv

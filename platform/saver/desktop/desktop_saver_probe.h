#pragma once
// The screen-saver probe of a Linux desktop session: the session bus's screen-saver services,
// then, where there is an X display, what the X server shows (xscreensaver, the server's own
// saver, the windows on the screen). Both look in the background from the first question on;
// each question returns at once with what they have found and asks the bus again. On a
// Wayland session the bus alone answers, even where Xwayland offers an X display.
#include <memory>

#include "platform/saver/dbus/dbus_saver_probe.h"
#include "platform/saver/saver_probe.h"
#include "platform/saver/x11/x11_saver_probe.h"

namespace chv {

class DesktopSaverProbe final : public SaverProbe {
 public:
  // judge: what an X screen must show to count as a running saver (the detector's rules).
  explicit DesktopSaverProbe(X11SaverProbe::Judge judge);
  bool IsSaverRunning() override;

 private:
  X11SaverProbe::Judge judge_;
  bool started_ = false;
  std::unique_ptr<DbusSaverProbe> bus_;
  std::unique_ptr<X11SaverProbe> x11_;
};

}  // namespace chv

#pragma once
// Looks at an X screen for a running screen saver: xscreensaver's status on the root window
// (it uses neither D-Bus nor the server's extension), the server's MIT-SCREEN-SAVER state,
// the windows of known screen-saver classes, and the active window with its program. What it
// finds goes to a judge, which says whether a saver runs.
//
// Every X request runs on a thread of the probe's own, over a display connection of its own,
// so that a slow or stuck X server never holds up the caller. The thread follows the server's
// events (top-level windows created, mapped, moved or destroyed, the saver's state, the active
// window) and looks again after each change, at most four times a second; Running() only reads
// the answer it last found. While nothing changes the thread sleeps.
#include <functional>
#include <memory>
#include <string>

#include "platform/saver/screen_snapshot.h"

namespace chv {

class X11SaverProbe {
 public:
  using Judge = std::function<bool(const ScreenSnapshot&)>;
  // Called on the probe's thread after each look, with the judge's answer.
  using Listener = std::function<void(bool running)>;

  // display: an X display name; empty means $DISPLAY. The judge is called on the probe's
  // thread and must not block.
  X11SaverProbe(std::string display, Judge judge, Listener listener = {});
  // Stops the thread. One stuck in a request to a server that does not answer is left to end
  // with the process rather than hold up the caller.
  ~X11SaverProbe();
  X11SaverProbe(const X11SaverProbe&) = delete;
  X11SaverProbe& operator=(const X11SaverProbe&) = delete;

  // Starts the thread, once; false when there is no display to ask (no name, as on a Wayland
  // session without X) or no thread could be made.
  bool Start();
  bool Running() const;

  struct Shared;  // the state the caller and the thread share; the thread may outlive the probe

 private:
  std::string display_;
  Judge judge_;
  Listener listener_;
  std::shared_ptr<Shared> shared_;
  bool started_ = false;
};

}  // namespace chv

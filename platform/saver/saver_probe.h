#pragma once
// Whether a screen saver runs now, as the screen-saver detector asks it at every tick of the
// panel's timer. The answer comes at once from what the probe already knows: a probe never
// waits for a server on the caller's thread (the user-interface thread).
namespace chv {

class SaverProbe {
 public:
  virtual ~SaverProbe() = default;
  virtual bool IsSaverRunning() = 0;
};

}  // namespace chv

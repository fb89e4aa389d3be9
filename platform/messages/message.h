#pragma once
// Window messages as the logic sees them: a number and two parameters, posted to a target
// and handled later on the user-interface thread, in the order posted.
#include <cstdint>

namespace chv {

struct Message {
  uint32_t message = 0;
  uintptr_t wParam = 0;
  uintptr_t lParam = 0;
};

inline constexpr uint32_t WM_USER = 0x0400;
inline constexpr uint32_t MM_WOM_DONE = 0x03BD;  // wParam: device handle id, lParam: WAVEHDR*
// Posted once by a live wave device whose output went away (the sound server stopped, the
// card was unplugged); wParam: device handle id. The device plays nothing more and finishes
// no descriptor, but Reset still returns them all.
inline constexpr uint32_t UM_DEVICELOST = WM_USER + 90;  // 1114

// Where posted messages go. Implementations may be called from any thread except an audio
// callback (they may lock and allocate).
class MessagePoster {
 public:
  virtual ~MessagePoster() = default;
  virtual void PostMessage(const Message& message) = 0;
};

}  // namespace chv

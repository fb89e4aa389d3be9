#pragma once
// Plays a sound file through the real engine on the offline device, in process, and hands
// every stereo frame, every device volume and the rule behind every buffer to an observer.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/sound_engine.h"
#include "platform/post/message_queue.h"
#include "platform/wave/offline_wave_out.h"

namespace chv::test {

struct RenderObserver {
  virtual ~RenderObserver() = default;
  virtual void Frames(const int16_t* stereo, uint32_t frames) = 0;
  // A device volume, as the engine set it (right channel high 16 bits, left low).
  virtual void Volume(uint32_t value) = 0;
  // A sound buffer was queued; `rule` made it.
  virtual void Buffer(int rule) = 0;
};

struct RenderSettings {
  int16_t tempo = 50;
  int16_t volume = 100;
  uint32_t seed = 1;
  double seconds = 60;
};

// Renders `bytes` (a .chv file) for settings.seconds; false with the engine's message when
// it does not load or play.
bool RenderSound(const std::vector<uint8_t>& bytes, const RenderSettings& settings,
                 RenderObserver& observer, std::string& error);

}  // namespace chv::test

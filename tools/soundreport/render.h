#pragma once
// Plays a sound file through the real engine on the offline device, in process, and hands the
// stereo frames, every device volume and the rule behind every sound buffer to a consumer.
// Besides the sound it records where every buffer played: the joins between buffers are where
// splices can click, so the measures need to know them.
#include <cstdint>
#include <string>
#include <vector>

namespace chv::report {

struct RenderParams {
  int16_t tempo = 50;
  int16_t volume = 50;
  uint32_t seed = 1;
  double seconds = 120;
};

// One queued descriptor as the device played it: `plays` passes of `frames` frames from
// `start`. Sound buffers carry the user tags 0..3, pauses 4..7.
struct Segment {
  uint64_t start = 0;
  uint32_t frames = 0;
  uint32_t plays = 1;
  bool sound = false;
};

class FrameConsumer {
 public:
  virtual ~FrameConsumer() = default;
  virtual void Frames(const int16_t* stereo, uint32_t frames) = 0;
  // A device volume, as the engine set it (right channel high 16 bits, left low).
  virtual void Volume(uint32_t value) { (void)value; }
  // A sound buffer was queued; `rule` made it.
  virtual void Buffer(int rule) { (void)rule; }
};

// Renders `chv` (the bytes of a sound file); false with the engine's message when it does not
// load or play. `segments` (may be null) receives every descriptor in the order played.
bool Render(const std::vector<uint8_t>& chv, const RenderParams& params, FrameConsumer& consumer,
            std::vector<Segment>* segments, uint32_t& rate, std::string& error);

// A rendering held in memory: 16-bit stereo frames and the descriptors behind them.
struct Capture {
  uint32_t rate = 0;
  std::vector<int16_t> stereo;  // interleaved left, right
  std::vector<Segment> segments;
  size_t Frames() const { return stereo.size() / 2; }
};

bool RenderCapture(const std::vector<uint8_t>& chv, const RenderParams& params, Capture& out,
                   std::string& error);

}  // namespace chv::report

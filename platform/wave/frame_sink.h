#pragma once
#include <cstdint>

namespace chv {

// Receives what a device plays: interleaved 16-bit stereo frames, in order.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  virtual void WriteFrames(const int16_t* stereo, uint32_t frames) = 0;
  // Room to render up to `frames` frames in place, saving a copy; null to use WriteFrames.
  // What was rendered there is then handed over with Commit.
  virtual int16_t* Claim(uint32_t frames) {
    (void)frames;
    return nullptr;
  }
  virtual void Commit(uint32_t frames) { (void)frames; }
};

}  // namespace chv

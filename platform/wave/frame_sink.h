#pragma once
#include <cstdint>

namespace chv {

// Receives what a device plays: interleaved 16-bit stereo frames, in order.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  virtual void WriteFrames(const int16_t* stereo, uint32_t frames) = 0;
};

}  // namespace chv

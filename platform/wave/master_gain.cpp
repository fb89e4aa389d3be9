/*
 * Computes a gain from a stream frame number and scales 16-bit stereo samples by it. Fade and Rise
 * replace the current curve with a new one that starts from the old curve's level; Level evaluates
 * it, At turns it into Q16, and Apply uses that for each frame.
 */
#include "platform/wave/master_gain.h"

#include <algorithm>
#include <cmath>

namespace chv {

void MasterGain::Fade(uint64_t at, uint64_t start, uint64_t end) {
  // Read before the fields below change, since Level still has to evaluate the old curve.
  from_ = Level(at);
  start_ = std::max(start, at);
  // With start 1000 and end 1010 the fade ends at 1064. It also keeps end_ above start_, so Level
  // never divides by zero.
  end_ = std::max(end, start_ + kMinFadeFrames);
  kind_ = Kind::kFade;
}

void MasterGain::Rise(uint64_t at, uint32_t frames) {
  const double from = Level(at);
  if (from >= 1.0) {
    kind_ = Kind::kFull;
    return;
  }
  from_ = from;
  start_ = at;
  end_ = at + std::max(frames, kMinFadeFrames);
  kind_ = Kind::kRise;
}

double MasterGain::Level(uint64_t frame) const {
  switch (kind_) {
    case Kind::kFull:
      return 1.0;
    case Kind::kFade: {
      if (frame < start_) return from_;
      if (frame >= end_) return 0.0;
      // Halfway through a fade from full level, left is 0.5 and the level 0.25, which At returns
      // as 16384.
      const double left = static_cast<double>(end_ - frame) / static_cast<double>(end_ - start_);
      return from_ * left * left;
    }
    case Kind::kRise: {
      if (frame <= start_) return from_;
      if (frame >= end_) return 1.0;
      // Smoothstep: no corner where the rise begins or where it reaches full level.
      const double t = static_cast<double>(frame - start_) / static_cast<double>(end_ - start_);
      return from_ + (1.0 - from_) * t * t * (3.0 - 2.0 * t);
    }
  }
  return 1.0;
}

int32_t MasterGain::At(uint64_t frame) const {
  const double level = Level(frame);
  if (level >= 1.0) return kUnity;
  if (level <= 0.0) return 0;
  return static_cast<int32_t>(std::lround(level * kUnity));
}

// A fade never counts, even while it waits at full level, because later frames will fall.
bool MasterGain::FullFrom(uint64_t frame) const {
  return kind_ == Kind::kFull || (kind_ == Kind::kRise && frame >= end_);
}

void MasterGain::Apply(int16_t* stereo, uint32_t frames, uint64_t first) const {
  if (FullFrom(first)) return;
  for (uint32_t i = 0; i < frames; ++i) {
    const int32_t g = At(first + i);
    if (g == kUnity) continue;
    int16_t* p = stereo + 2 * size_t{i};
    // g < 2^16: the products fit in 32 bits; the rounding gives exactly 0 at g = 0.
    p[0] = static_cast<int16_t>((p[0] * g + (kUnity >> 1)) >> 16);
    p[1] = static_cast<int16_t>((p[1] * g + (kUnity >> 1)) >> 16);
  }
}

}  // namespace chv

#pragma once
// A gain over everything a device plays, on top of the per-buffer channel volumes: full level,
// or a fade to silence that ends at a chosen frame, or a short rise back to full level. It is
// a function of the stream frame (frames counted from the device's start), so a device can
// apply it to frames whenever it produces them, and produce them again after a rewrite, with
// the same result.
//
// The gain never jumps. A fade holds the level that it starts from until its start frame, then
// falls as (1 - t)^2, which reaches 0 exactly at its end frame with zero slope, and stays 0.
// A new fade or a rise set while one runs starts from the gain at the frame where it is set.
// At full level, frames are left untouched, so the normal path stays exact to the bit.
//
// Plain data without locks: the device decides on which thread it lives.
#include <cstdint>

namespace chv {

class MasterGain {
 public:
  // Q16: 65536 is full level.
  static constexpr int32_t kUnity = 1 << 16;
  // The shortest fall a fade takes, so that even a fade of no length never steps.
  static constexpr uint32_t kMinFadeFrames = 64;
  // How long a device takes to come back to full level when a fade is called off.
  static constexpr uint32_t kRiseMs = 300;

  // From frame `at` on: the present level until `start`, then a fall to silence at `end`
  // (moved to at least kMinFadeFrames after `start`). `start` before `at` counts as `at`.
  void Fade(uint64_t at, uint64_t start, uint64_t end);
  // From frame `at` on: back to full level over `frames` (at least kMinFadeFrames).
  void Rise(uint64_t at, uint32_t frames);
  // Full level at once: for a device that starts afresh.
  void Clear() { kind_ = Kind::kFull; }

  // The gain at a frame, in Q16.
  int32_t At(uint64_t frame) const;
  // Whether every frame from `frame` on plays at full level.
  bool FullFrom(uint64_t frame) const;
  // Whether a fade is set (running, waiting for its start, or finished in silence).
  bool Fading() const { return kind_ == Kind::kFade; }

  // Applies the gain to interleaved 16-bit stereo frames, the first being stream frame `first`.
  void Apply(int16_t* stereo, uint32_t frames, uint64_t first) const;

 private:
  enum class Kind { kFull, kFade, kRise };
  double Level(uint64_t frame) const;

  Kind kind_ = Kind::kFull;
  double from_ = 1.0;  // the level held before start_ (a fade) or at start_ (a rise)
  uint64_t start_ = 0;
  uint64_t end_ = 0;
};

}  // namespace chv

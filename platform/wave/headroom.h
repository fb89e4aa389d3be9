#pragma once
// The headroom stage of a stream with layers (layer_device.h): what keeps the sum of several
// sounds from clipping without touching it where it needs nothing.
//
// The rule. The sum's fixed gain is 1, whatever the number of sources: each sound keeps the
// level it has alone (the shipped sounds peak at or below -1.5 dBTP at Volume 127, so at the
// default Volume 50, 12 dB lower, even four at once stay below -1 dBTP). On top of it, a
// look-ahead limiter holds the true peak at kCeiling (-1 dBTP): a frame's peak is the larger
// of its samples and of the three points between it and each neighbour, as a 4x
// interpolator gives them; the gain a frame needs is the ceiling over that peak (1 where the
// peak is below it, or where fewer than two sources sound: a sound alone is never touched);
// the gain applied is the smallest needed over the next kWindow frames, released linearly at
// most one full unit per second, and then averaged over kWindow frames. So it reaches the
// gain a peak needs by that peak without a step, and comes back slowly, without pumping.
// Where the gain is 1 the sum passes bit for bit.
//
// Everything is integer arithmetic, and the state at a frame depends only on the sum over the
// Memory() frames before it: restarted at any frame and fed the same sums from there, it gives
// exactly the same output from Memory() frames on. So a device that rewrites part of what it
// sent restarts it that far before the rewrite.
//
// The stage looks kLookAhead frames ahead: the output of a frame comes out when the sum of
// the frame kLookAhead later goes in. Plain data; no allocation after construction, no locks.
#include <array>
#include <cstdint>

namespace chv {

class Headroom {
 public:
  static constexpr uint32_t kWindow = 64;  // the attack and the smoothing, in frames
  static constexpr int kReach = 8;         // the interpolator's taps on each side
  static constexpr uint32_t kLookAhead = kWindow - 1 + kReach;
  // -1 dBTP as a 16-bit peak: 32768 * 10^(-1/20).
  static constexpr int32_t kCeiling = 29205;
  // Gains in Q30.
  static constexpr int32_t kUnity = 1 << 30;

  explicit Headroom(uint32_t rate);

  // Frames of sum that determine the state at a frame (see above).
  uint64_t Memory() const { return memory_; }

  // As if every frame before `first` were silent with at most one source: the next Push is
  // the sum of frame `first`.
  void Restart(uint64_t first);
  // The sum of the next frame and the number of sources sounding in it. Once kLookAhead frames
  // have gone in since Restart, writes the output of the frame kLookAhead earlier into
  // out[0..1] and returns true.
  bool Push(int32_t left, int32_t right, int sources, int16_t* out);
  // The same for `frames` frames in a row (interleaved sums, a count each), the outputs one
  // after another into out; returns how many were written. Where nothing needs holding, whole
  // runs go through at the cost of a copy, with the same outputs and state as frame by frame.
  uint32_t PushMany(const int32_t* sums, const uint8_t* sources, uint32_t frames, int16_t* out);

  // The frame the next Push takes, and the frame the next output is.
  uint64_t NextIn() const { return first_ + (at_ - kPad); }
  uint64_t NextOut() const { return at_ >= kPad + kLookAhead ? NextIn() - kLookAhead : first_; }
  // Frames given out with a gain below 1 since construction.
  uint64_t Limited() const { return limited_; }

  // A frame's peak as the stage sees it, for a test or a measure: the largest magnitude of
  // the samples and of the 4x-interpolated points around them, of frames[1 .. n-2] of an
  // interleaved stereo run of n frames.
  static int32_t TruePeak(const int16_t* stereo, uint32_t frames);

 private:
  static constexpr uint32_t kRing = 128;  // > kLookAhead + kReach + 2, a power of two
  // Frames are counted inside from kPad before the restart's first: the silence before it
  // goes through the same steps as every frame, so a loud start is held from its first frame.
  static constexpr uint64_t kPad = 2 * kLookAhead;
  struct Frame {
    int32_t left = 0, right = 0;
    uint8_t sources = 0;
  };

  int32_t Between(uint64_t u) const;  // the largest interpolated magnitude between u and u+1
  int32_t Needed(uint64_t u);         // the gain frame u needs
  int32_t Loudest() const;            // the largest magnitude of the last kTaps frames in
  // Whether `frames` more frames of these sums can go through without a gain below unity
  // and with nothing held: the stage idle, and no frame whose gain is found meanwhile loud
  // enough to need one.
  bool Quiet(const int32_t* sums, const uint8_t* sources, uint32_t frames) const;
  void PassQuietly(const int32_t* sums, const uint8_t* sources, uint32_t frames, int16_t* out);

  uint64_t memory_;
  int32_t step_;  // the release per frame
  uint64_t first_ = 0;
  uint64_t at_ = kPad;  // the inner count of the next frame pushed
  std::array<Frame, kRing> sums_{};
  // The sliding maximum of the magnitudes of the last 2 * kReach frames in: indices and
  // magnitudes, descending.
  std::array<uint64_t, 2 * kReach + 1> maxAt_{};
  std::array<int32_t, 2 * kReach + 1> maxOf_{};
  uint32_t maxHead_ = 0, maxCount_ = 0;
  int32_t betweenBefore_ = 0;  // the interpolated peak between u-1 and u
  // The sliding minimum of the needed gains below unity over kWindow frames: indices and
  // gains, ascending. A window with none of them needs unity.
  std::array<uint64_t, kWindow + 1> minAt_{};
  std::array<int32_t, kWindow + 1> minGain_{};
  uint32_t minHead_ = 0, minCount_ = 0;
  int32_t held_ = kUnity;  // the released gain of the last frame
  std::array<int32_t, kWindow> smooth_{};
  uint32_t smoothAt_ = 0;
  int64_t smoothSum_ = int64_t{kWindow} * kUnity;
  uint64_t limited_ = 0;
};

}  // namespace chv

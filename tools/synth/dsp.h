#pragma once
// Small signal-processing pieces the sample generators are built from. Signals are mono
// sequences of doubles, nominally within -1..1. Everything is deterministic: randomness comes
// from an explicitly seeded Rng, never from global state.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace chv::synth {

using Signal = std::vector<double>;

inline constexpr double kPi = 3.14159265358979323846;

// splitmix64: tiny, fast and identical on every platform, which is what build-time synthesis
// needs (std:: distributions are not specified bit for bit).
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  double Uniform();  // 0 <= x < 1
  double Uniform(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
  double Normal();  // mean 0, deviation 1
  bool Chance(double p) { return Uniform() < p; }
  // A new generator whose sequence does not overlap this one's in practice.
  Rng Fork() { return Rng(Next() ^ 0x9E3779B97F4A7C15ull); }

 private:
  uint64_t state_;
};

// Second-order filter sections after the well-known audio cookbook formulas.
class Biquad {
 public:
  static Biquad LowPass(double rate, double hz, double q = 0.7071);
  static Biquad HighPass(double rate, double hz, double q = 0.7071);
  // Peak gain 1 at hz.
  static Biquad BandPass(double rate, double hz, double q);
  double Process(double x);
  void Run(Signal& s);

 private:
  Biquad(double b0, double b1, double b2, double a0, double a1, double a2)
      : b0_(b0 / a0), b1_(b1 / a0), b2_(b2 / a0), a1_(a1 / a0), a2_(a2 / a0) {}
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// One-pole smoothing low pass; cheap enough for envelopes and noise colouring.
class OnePole {
 public:
  OnePole(double rate, double hz);
  double Process(double x) {
    y_ += a_ * (x - y_);
    return y_;
  }

 private:
  double a_;
  double y_ = 0;
};

// Pink-ish noise (equal energy per octave) from white noise.
class PinkNoise {
 public:
  double Process(double white);

 private:
  double b_[7] = {};
};

// A smooth random curve between lo and hi that changes over roughly `periodSeconds`: random
// points joined by raised-cosine segments.
Signal SlowCurve(size_t frames, double rate, double periodSeconds, double lo, double hi, Rng& rng);

// A raised-cosine rise over `rise` frames, flat, and a fall over `fall` frames, at 0..len.
double Window(size_t i, size_t len, size_t rise, size_t fall);

// Adds `src` scaled by `gain` into `dst` starting at `at` (what falls past the end is lost).
void MixInto(Signal& dst, const Signal& src, long at, double gain);

// Removes the mean and the slow drift below about 20 Hz, so 8-bit samples sit on 0x80.
void RemoveDc(Signal& s, double rate);
// Scales so that the largest magnitude is `peak` (a silent signal stays silent).
void Normalize(Signal& s, double peak);
// Fades the first and last `frames` frames in and out.
void FadeEdges(Signal& s, size_t frames);
double PeakOf(const Signal& s);
// Keeps every magnitude at or below `ceiling` with a smooth gain: the gain each frame needs,
// its minimum over `reach` frames either side, averaged over the same span, so the gain never
// jumps and is never above what a frame within reach needs.
void LimitPeaks(Signal& s, double ceiling, size_t reach);

// 8-bit unsigned PCM around 0x80. With `dither`, triangular dither of one step from `rng`
// (the same seed gives the same bytes), except on exact zeros: digital silence stays on the
// midpoint rather than turning into hiss.
std::vector<uint8_t> ToPcm8(const Signal& s, bool dither, Rng* rng);
// 16-bit signed little-endian PCM, dithered the same way.
std::vector<uint8_t> ToPcm16(const Signal& s, bool dither, Rng* rng);

}  // namespace chv::synth

#include "platform/wave/headroom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace chv {

namespace {

constexpr int kTaps = 2 * Headroom::kReach;  // per point between two frames
constexpr int kPoints = 3;                   // at a quarter, a half and three quarters

struct Interpolator {
  std::array<std::array<int32_t, kTaps>, kPoints> c{};  // Q15
  int64_t bound = 0;  // the largest sum of |c| of a point: how far it can exceed the samples
};

double BesselI0(double x) {
  double sum = 1.0, term = 1.0;
  for (int k = 1; k < 64; ++k) {
    term *= (x / (2.0 * k)) * (x / (2.0 * k));
    sum += term;
  }
  return sum;
}

// A Kaiser-windowed sinc at the stream's own band: the point at u + q/4 from the frames
// u - kReach + 1 .. u + kReach. Made once, the same way every time.
const Interpolator& Points() {
  static const Interpolator table = [] {
    Interpolator t;
    constexpr double kBeta = 6.0;
    const double half = Headroom::kReach + 0.5;
    for (int q = 0; q < kPoints; ++q) {
      const double at = (q + 1) / 4.0;
      double c[kTaps];
      double sum = 0;
      for (int k = 0; k < kTaps; ++k) {
        const double x = k - (Headroom::kReach - 1) - at;
        const double r = x / half;
        const double window =
            BesselI0(kBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) / BesselI0(kBeta);
        const double sinc = std::fabs(x) < 1e-12 ? 1.0 : std::sin(M_PI * x) / (M_PI * x);
        c[k] = sinc * window;
        sum += c[k];
      }
      int64_t magnitude = 0;
      for (int k = 0; k < kTaps; ++k) {
        t.c[q][k] = static_cast<int32_t>(std::lround(c[k] / sum * 32768.0));
        magnitude += std::abs(t.c[q][k]);
      }
      t.bound = std::max(t.bound, magnitude);
    }
    return t;
  }();
  return table;
}

int32_t Clamp16(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, -32768, 32767));
}

}  // namespace

Headroom::Headroom(uint32_t rate) {
  rate = std::max(rate, 1u);
  step_ = static_cast<int32_t>((int64_t{kUnity} + rate - 1) / rate);
  const uint64_t release = (uint64_t{kUnity} + static_cast<uint64_t>(step_) - 1) / step_;
  memory_ = 2 * uint64_t{kWindow} + release + kReach + 2;
  Points();
  Restart(0);
}

void Headroom::Restart(uint64_t first) {
  first_ = first;
  at_ = kPad;
  sums_.fill(Frame{});
  maxHead_ = maxCount_ = 0;
  betweenBefore_ = 0;
  minHead_ = minCount_ = 0;
  held_ = kUnity;
  smooth_.fill(kUnity);
  smoothAt_ = 0;
  smoothSum_ = int64_t{kWindow} * kUnity;
}

int32_t Headroom::Loudest() const {
  return maxCount_ > 0 ? maxOf_[maxHead_] : 0;
}

int32_t Headroom::Between(uint64_t u) const {
  const Interpolator& p = Points();
  const uint64_t from = u - (kReach - 1);
  // The taps are the last kTaps frames in. No point can exceed them by more than the largest
  // sum of coefficients: below that, nothing is computed.
  if (int64_t{Loudest()} * p.bound <= int64_t{kCeiling} << 15) return 0;
  int64_t peak = 0;
  for (int q = 0; q < kPoints; ++q) {
    int64_t l = 0, r = 0;
    for (int k = 0; k < kTaps; ++k) {
      const Frame& f = sums_[(from + k) & (kRing - 1)];
      l += int64_t{p.c[q][k]} * f.left;
      r += int64_t{p.c[q][k]} * f.right;
    }
    peak = std::max<int64_t>({peak, std::llabs(l >> 15), std::llabs(r >> 15)});
  }
  return static_cast<int32_t>(std::min<int64_t>(peak, INT32_MAX));
}

int32_t Headroom::Needed(uint64_t u) {
  const Frame& f = sums_[u & (kRing - 1)];
  const Frame& next = sums_[(u + 1) & (kRing - 1)];
  const int32_t between = std::max(f.sources, next.sources) >= 2 ? Between(u) : 0;
  int32_t gain = kUnity;
  if (f.sources >= 2) {
    const int32_t peak = std::max({std::abs(f.left), std::abs(f.right), betweenBefore_, between});
    if (peak > kCeiling) gain = static_cast<int32_t>(int64_t{kUnity} * kCeiling / peak);
  }
  betweenBefore_ = between;
  return gain;
}

bool Headroom::Push(int32_t left, int32_t right, int sources, int16_t* out) {
  const uint64_t t = at_++;
  sums_[t & (kRing - 1)] = Frame{left, right, static_cast<uint8_t>(std::clamp(sources, 0, 255))};
  // The loudest of the last kTaps frames, which Between's taps are.
  constexpr uint32_t kMaxRing = 2 * kReach + 1;
  const int32_t magnitude = std::max(std::abs(left), std::abs(right));
  while (maxCount_ > 0 && maxOf_[(maxHead_ + maxCount_ - 1) % kMaxRing] <= magnitude) --maxCount_;
  maxAt_[(maxHead_ + maxCount_) % kMaxRing] = t;
  maxOf_[(maxHead_ + maxCount_) % kMaxRing] = magnitude;
  ++maxCount_;
  while (maxAt_[maxHead_] + 2 * kReach <= t) {
    maxHead_ = (maxHead_ + 1) % kMaxRing;
    --maxCount_;
  }
  // The frame whose neighbours are all in now: the gain it needs joins the sliding minimum.
  const uint64_t u = t - kReach;
  const int32_t need = Needed(u);
  if (need < kUnity) {
    while (minCount_ > 0 && minGain_[(minHead_ + minCount_ - 1) % (kWindow + 1)] >= need)
      --minCount_;
    minAt_[(minHead_ + minCount_) % (kWindow + 1)] = u;
    minGain_[(minHead_ + minCount_) % (kWindow + 1)] = need;
    ++minCount_;
  }
  // The frame whose whole window ahead is in: its gain.
  const uint64_t v = u + 1 - kWindow;
  while (minCount_ > 0 && minAt_[minHead_] < v) {
    minHead_ = (minHead_ + 1) % (kWindow + 1);
    --minCount_;
  }
  const int32_t window = minCount_ > 0 ? minGain_[minHead_] : kUnity;
  // At unity everywhere the gain stays so, and nothing below needs to move.
  if (window != kUnity || held_ != kUnity || smoothSum_ != int64_t{kWindow} * kUnity) {
    held_ =
        std::min(window, static_cast<int32_t>(std::min<int64_t>(kUnity, int64_t{held_} + step_)));
    smoothSum_ += held_ - smooth_[smoothAt_];
    smooth_[smoothAt_] = held_;
  }
  smoothAt_ = (smoothAt_ + 1) % kWindow;
  if (v < kPad) return false;
  const Frame& s = sums_[v & (kRing - 1)];
  if (smoothSum_ == int64_t{kWindow} * kUnity) {
    out[0] = static_cast<int16_t>(Clamp16(s.left));
    out[1] = static_cast<int16_t>(Clamp16(s.right));
    return true;
  }
  const int64_t gain = smoothSum_ / kWindow;
  out[0] = static_cast<int16_t>(Clamp16((int64_t{s.left} * gain) >> 30));
  out[1] = static_cast<int16_t>(Clamp16((int64_t{s.right} * gain) >> 30));
  ++limited_;
  return true;
}

namespace {
constexpr uint32_t kRun = 32;  // frames passed through at once where nothing needs holding
}  // namespace

bool Headroom::Quiet(const int32_t* sums, const uint8_t* sources, uint32_t frames) const {
  const int64_t floor = int64_t{kCeiling} << 15;
  if (minCount_ != 0 || held_ != kUnity || smoothSum_ != int64_t{kWindow} * kUnity ||
      betweenBefore_ > kCeiling || at_ < kPad + kLookAhead + 2 * kReach)
    return false;
  // The gains found while these go in are those of the frames from kReach before the first
  // on; their peaks reach back kReach - 1 frames more, all within the last kTaps frames in.
  // Plain loops over plain arrays, so that the compiler takes many samples at once.
  int32_t loudest = Loudest();
  for (uint32_t i = 0; i < 2 * frames; ++i) loudest = std::max(loudest, std::abs(sums[i]));
  if (int64_t{loudest} * Points().bound <= floor) return true;
  // Or no two sources sound in any of them, nor in the kTaps frames before.
  uint8_t most = 0;
  for (uint32_t i = 0; i < frames; ++i) most = std::max(most, sources[i]);
  for (uint32_t k = 1; k <= 2 * kReach; ++k)
    most = std::max(most, sums_[(at_ - k) & (kRing - 1)].sources);
  return most <= 1;
}

void Headroom::PassQuietly(const int32_t* sums, const uint8_t* sources, uint32_t frames,
                           int16_t* out) {
  // The outputs are the sums of kLookAhead frames earlier: the first ones still in the ring,
  // the rest in `sums`. Read before the ring takes the new frames, which may overwrite them.
  const uint32_t fromRing = std::min(frames, kLookAhead);
  for (uint32_t i = 0; i < fromRing; ++i) {
    const Frame& s = sums_[(at_ + i - kLookAhead) & (kRing - 1)];
    out[2 * i] = static_cast<int16_t>(Clamp16(s.left));
    out[2 * i + 1] = static_cast<int16_t>(Clamp16(s.right));
  }
  const int32_t* in = sums;
  int16_t* to = out + 2 * size_t{fromRing};
  for (uint32_t i = 0; i < 2 * (frames - fromRing); ++i)
    to[i] = static_cast<int16_t>(std::clamp<int32_t>(in[i], -32768, 32767));
  // The ring keeps only the last kRing frames in: those of this run that it can hold.
  for (uint32_t i = frames > kRing ? frames - kRing : 0; i < frames; ++i)
    sums_[(at_ + i) & (kRing - 1)] = Frame{sums[2 * i], sums[2 * i + 1], sources[i]};
  at_ += frames;
  smoothAt_ = (smoothAt_ + frames) % kWindow;
  // Every peak found meanwhile was below the ceiling: as if none had been.
  betweenBefore_ = 0;
  // The loudest of the last kTaps frames, for the next frame's check.
  maxHead_ = maxCount_ = 0;
  constexpr uint32_t kMaxRing = 2 * kReach + 1;
  for (uint64_t t = at_ - 2 * kReach; t < at_; ++t) {
    const Frame& f = sums_[t & (kRing - 1)];
    const int32_t magnitude = std::max(std::abs(f.left), std::abs(f.right));
    while (maxCount_ > 0 && maxOf_[(maxHead_ + maxCount_ - 1) % kMaxRing] <= magnitude) --maxCount_;
    maxAt_[(maxHead_ + maxCount_) % kMaxRing] = t;
    maxOf_[(maxHead_ + maxCount_) % kMaxRing] = magnitude;
    ++maxCount_;
  }
}

uint32_t Headroom::PushMany(const int32_t* sums, const uint8_t* sources, uint32_t frames,
                            int16_t* out) {
  // Where nothing needs holding anywhere in the call, it goes through in one piece; else a
  // run at a time, each quiet run at the cost of a copy and the rest frame by frame.
  if (frames > kRun && Quiet(sums, sources, frames)) {
    PassQuietly(sums, sources, frames, out);
    return frames;
  }
  uint32_t given = 0;
  for (uint32_t i = 0; i < frames;) {
    const uint32_t n = std::min(frames - i, kRun);
    if (Quiet(sums + 2 * i, sources + i, n)) {
      PassQuietly(sums + 2 * i, sources + i, n, out + 2 * given);
      given += n;
    } else {
      for (uint32_t k = 0; k < n; ++k)
        if (Push(sums[2 * (i + k)], sums[2 * (i + k) + 1], sources[i + k], out + 2 * given))
          ++given;
    }
    i += n;
  }
  return given;
}

int32_t Headroom::TruePeak(const int16_t* stereo, uint32_t frames) {
  const Interpolator& p = Points();
  int64_t peak = 0;
  for (uint32_t u = kReach - 1; u + kReach < frames; ++u) {
    peak = std::max({peak, int64_t{std::abs(stereo[2 * u])}, int64_t{std::abs(stereo[2 * u + 1])}});
    for (int q = 0; q < kPoints; ++q) {
      int64_t l = 0, r = 0;
      for (int k = 0; k < kTaps; ++k) {
        const uint32_t f = u - (kReach - 1) + k;
        l += int64_t{p.c[q][k]} * stereo[2 * f];
        r += int64_t{p.c[q][k]} * stereo[2 * f + 1];
      }
      peak = std::max<int64_t>({peak, std::llabs(l >> 15), std::llabs(r >> 15)});
    }
  }
  return static_cast<int32_t>(std::min<int64_t>(peak, INT32_MAX));
}

}  // namespace chv

#include "platform/wave/resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace chv {

namespace {

constexpr uint32_t kBaseTaps = 64;  // at or above the input's rate
constexpr uint32_t kMaxExactPhases = 512;
constexpr double kCutOff = 0.455;  // of the lower rate, in cycles per frame (0.5: Nyquist)
constexpr double kBeta = 9.0;      // Kaiser: about 90 dB of stop band

double BesselI0(double x) {
  // The power series converges fast for the arguments a Kaiser window takes.
  double sum = 1.0, term = 1.0;
  for (int k = 1; k < 64; ++k) {
    term *= (x / (2.0 * k)) * (x / (2.0 * k));
    sum += term;
    if (term < sum * 1e-17) break;
  }
  return sum;
}

// The sum of the products of a[0..n) and b[0..n): eight sums of every eighth product, two
// vectors of four (GCC's and Clang's vector types), so that each product need not wait for the
// one before and four are taken at once; the products left over go into the first.
float Dot(const float* a, const float* b, uint32_t n) {
  using Four = float __attribute__((vector_size(16)));
  Four low = {0, 0, 0, 0}, high = {0, 0, 0, 0};
  uint32_t k = 0;
  for (; k + 8 <= n; k += 8) {
    Four a0, a1, b0, b1;
    std::memcpy(&a0, a + k, sizeof a0);
    std::memcpy(&a1, a + k + 4, sizeof a1);
    std::memcpy(&b0, b + k, sizeof b0);
    std::memcpy(&b1, b + k + 4, sizeof b1);
    low += a0 * b0;
    high += a1 * b1;
  }
  float rest = 0;
  for (; k < n; ++k) rest += a[k] * b[k];
  const Four sum = low + high;
  return ((sum[0] + sum[1]) + (sum[2] + sum[3])) + rest;
}

double Sinc(double x) {
  if (std::fabs(x) < 1e-12) return 1.0;
  const double px = M_PI * x;
  return std::sin(px) / px;
}

}  // namespace

Resampler::Resampler(uint32_t inRate, uint32_t outRate) {
  inRate = std::max(inRate, 1u);
  outRate = std::max(outRate, 1u);
  const uint32_t g = std::gcd(inRate, outRate);
  up_ = outRate / g;
  down_ = inRate / g;
  const double ratio = static_cast<double>(outRate) / inRate;
  // Falling rates get more taps: the same transition, measured at the lower rate.
  uint32_t taps = kBaseTaps;
  if (ratio < 1.0) taps = static_cast<uint32_t>(std::ceil(kBaseTaps / ratio));
  taps = std::min((taps + 1) / 2 * 2, kMaxTaps);
  taps_ = taps;
  exact_ = up_ <= kMaxExactPhases;
  phases_ = exact_ ? up_ : kMaxExactPhases;

  const double fc = kCutOff * std::min(1.0, ratio);
  const double half = taps_ / 2.0;
  const double i0Beta = BesselI0(kBeta);
  table_.assign(static_cast<size_t>(phases_ + 1) * taps_, 0.0f);
  for (uint32_t p = 0; p <= phases_; ++p) {
    const double delta = static_cast<double>(p) / phases_;
    std::vector<double> row(taps_);
    double sum = 0;
    for (uint32_t k = 0; k < taps_; ++k) {
      const double t = static_cast<double>(k) - half + 1.0 - delta;
      const double r = t / half;
      const double window =
          std::fabs(r) >= 1.0 ? 0.0 : BesselI0(kBeta * std::sqrt(1.0 - r * r)) / i0Beta;
      row[k] = 2.0 * fc * Sinc(2.0 * fc * t) * window;
      sum += row[k];
    }
    // Each phase passes a constant exactly: no phase is louder than another.
    for (uint32_t k = 0; k < taps_; ++k)
      table_[static_cast<size_t>(p) * taps_ + k] = static_cast<float>(row[k] / sum);
  }
  state_.newest = taps_ - 1;  // the silence before the first frame
}

uint64_t Resampler::ReadyTotal() const {
  const uint64_t reach = taps_ / 2;
  if (state_.inputs <= reach) return 0;
  const uint64_t x = state_.inputs - reach;
  return (x * up_ + down_ - 1) / down_;
}

uint64_t Resampler::Ready() const {
  const uint64_t total = ReadyTotal();
  return total > state_.outputs ? total - state_.outputs : 0;
}

uint64_t Resampler::InputNeeded(uint64_t outputs) const {
  if (outputs == 0) return 0;
  const uint64_t last = state_.outputs + outputs - 1;
  const uint64_t need = last * down_ / up_ + taps_ / 2 + 1;
  return need > state_.inputs ? need - state_.inputs : 0;
}

void Resampler::Push(const int16_t* frame) {
  state_.newest = state_.newest + 1 == taps_ ? 0 : state_.newest + 1;
  state_.left[state_.newest] = state_.left[state_.newest + taps_] = frame[0];
  state_.right[state_.newest] = state_.right[state_.newest + taps_] = frame[1];
  ++state_.inputs;
  state_.silent = frame[0] == 0 && frame[1] == 0 ? std::min(state_.silent + 1, kMaxTaps) : 0;
}

void Resampler::Produce(int16_t* out) {
  if (state_.silent >= taps_) {
    // Every product is a zero: the sums are zero, whatever the phase.
    out[0] = out[1] = 0;
    ++state_.outputs;
    return;
  }
  const uint64_t position = state_.outputs * down_;
  const uint64_t fraction = position % up_;
  const float* row;
  float weight = 0;
  if (exact_) {
    row = &table_[static_cast<size_t>(fraction) * taps_];
  } else {
    const uint64_t grid = fraction * phases_ * 65536 / up_;
    row = &table_[static_cast<size_t>(grid >> 16) * taps_];
    weight = static_cast<float>(grid & 0xFFFF) / 65536.0f;
  }
  // The window ends at the newest frame: its oldest frame is the one after it in the ring.
  const uint32_t oldest = state_.newest + 1 == taps_ ? 0 : state_.newest + 1;
  const float* windowLeft = &state_.left[oldest];
  const float* windowRight = &state_.right[oldest];
  float left = 0, right = 0;
  auto accumulate = [&](const float* coefficients) {
    left += Dot(coefficients, windowLeft, taps_);
    right += Dot(coefficients, windowRight, taps_);
  };
  if (exact_ || weight == 0.0f) {
    accumulate(row);
  } else {
    float l0 = 0, r0 = 0;
    accumulate(row);
    l0 = left;
    r0 = right;
    left = right = 0;
    accumulate(row + taps_);
    left = l0 + (left - l0) * weight;
    right = r0 + (right - r0) * weight;
  }
  auto toSample = [](float v) {
    const long s = std::lrint(v);
    return static_cast<int16_t>(std::clamp<long>(s, -32768, 32767));
  };
  out[0] = toSample(left);
  out[1] = toSample(right);
  ++state_.outputs;
}

void Resampler::SkipInputs(uint64_t frames) {
  if (frames == 0) return;
  state_.inputs += frames;
  state_.left.fill(0);
  state_.right.fill(0);
  state_.silent = kMaxTaps;
}

void Resampler::SkipOutputs(uint64_t frames) {
  state_.outputs += frames;
}

}  // namespace chv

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

// The sums of the products of c[0..n) with l[0..n) and with r[0..n): for each, eight sums of
// every eighth product, two vectors of four (GCC's and Clang's vector types), so that each
// product need not wait for the one before and four are taken at once; the products left
// over go into the first. Both channels in one pass: each coefficient is read once, and the
// four chains of sums run side by side, each summed in the same order as alone.
void Dot2(const float* c, const float* l, const float* r, uint32_t n, float& left, float& right) {
  using Four = float __attribute__((vector_size(16)));
  Four lowL = {0, 0, 0, 0}, highL = {0, 0, 0, 0}, lowR = {0, 0, 0, 0}, highR = {0, 0, 0, 0};
  uint32_t k = 0;
  for (; k + 8 <= n; k += 8) {
    Four c0, c1, l0, l1, r0, r1;
    std::memcpy(&c0, c + k, sizeof c0);
    std::memcpy(&c1, c + k + 4, sizeof c1);
    std::memcpy(&l0, l + k, sizeof l0);
    std::memcpy(&l1, l + k + 4, sizeof l1);
    std::memcpy(&r0, r + k, sizeof r0);
    std::memcpy(&r1, r + k + 4, sizeof r1);
    lowL += c0 * l0;
    highL += c1 * l1;
    lowR += c0 * r0;
    highR += c1 * r1;
  }
  float restL = 0, restR = 0;
  for (; k < n; ++k) {
    restL += c[k] * l[k];
    restR += c[k] * r[k];
  }
  const Four sumL = lowL + highL, sumR = lowR + highR;
  left = ((sumL[0] + sumL[1]) + (sumL[2] + sumL[3])) + restL;
  right = ((sumR[0] + sumR[1]) + (sumR[2] + sumR[3])) + restR;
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
    float l = 0, r = 0;
    Dot2(coefficients, windowLeft, windowRight, taps_, l, r);
    left += l;
    right += r;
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

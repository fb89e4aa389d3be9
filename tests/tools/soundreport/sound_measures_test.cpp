// The measures of the sound report on signals whose answer is known: a splice that breaks a
// tone clicks and one that continues it does not, copies are found and fresh noise is not,
// the balance of known pans gives their width, and power lands in the right bands.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "tools/soundreport/measures.h"
#include "tools/synth/dsp.h"

namespace chv::report {
namespace {

constexpr uint32_t kRate = 11025;
constexpr double kPi = 3.14159265358979323846;

std::vector<float> Tone(size_t n, double hz, double amp, double phase = 0) {
  std::vector<float> x(n);
  for (size_t i = 0; i < n; ++i)
    x[i] = static_cast<float>(amp * std::sin(phase + 2 * kPi * hz * static_cast<double>(i) / kRate));
  return x;
}

std::vector<float> Noise(size_t n, double amp, uint64_t seed) {
  synth::Rng rng(seed);
  std::vector<float> x(n);
  for (float& v : x) v = static_cast<float>(amp * rng.Normal());
  return x;
}

Capture FromMono(const std::vector<float>& left, const std::vector<float>& right) {
  Capture c;
  c.rate = kRate;
  for (size_t i = 0; i < left.size(); ++i) {
    c.stereo.push_back(static_cast<int16_t>(std::lround(left[i] * 32767)));
    c.stereo.push_back(static_cast<int16_t>(std::lround(right[i] * 32767)));
  }
  return c;
}

struct SpliceCase {
  const char* what;
  double hz;
  double phaseJump;  // radians added to the tone at the splice
  double gapBefore;  // 1: the stretch before the splice is silent
  int expected;
};

void PrintTo(const SpliceCase& c, std::ostream* os) {
  *os << c.what;
}

class SpliceTest : public testing::TestWithParam<SpliceCase> {};

TEST_P(SpliceTest, ClickAtTellsBrokenFromContinuedSignal) {
  const SpliceCase c = GetParam();
  const size_t at = 2000;
  std::vector<float> x = Tone(at, c.hz, 0.3);
  const std::vector<float> after =
      Tone(2000, c.hz, 0.3, 2 * kPi * c.hz * static_cast<double>(at) / kRate + c.phaseJump);
  if (c.gapBefore > 0) std::fill(x.begin(), x.end(), 0.0f);
  x.insert(x.end(), after.begin(), after.end());
  EXPECT_EQ(ClickAt(x, at, kRate), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Measures, SpliceTest,
    testing::Values(SpliceCase{"continued low tone", 300, 0, 0, 0},
                    SpliceCase{"continued carrier near Nyquist", 4600, 0, 0, 0},
                    SpliceCase{"low tone turned over", 300, kPi, 0, 1},
                    SpliceCase{"carrier jumping a quarter turn", 4600, kPi / 2, 0, 1},
                    SpliceCase{"tone starting after silence", 300, 0, 1, -1}),
    [](const testing::TestParamInfo<SpliceCase>& p) {
      std::string n = p.param.what;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST(SpliceTest, NoiseSplicedToOtherNoiseIsNoClick) {
  std::vector<float> x = Noise(2000, 0.1, 1);
  const std::vector<float> y = Noise(2000, 0.1, 2);
  x.insert(x.end(), y.begin(), y.end());
  EXPECT_EQ(ClickAt(x, 2000, kRate), 0);
}

TEST(MeasureClicks, CountsEveryLoopSeamAndEveryJoinBetweenSoundBuffers) {
  // A 1000-frame tone that is not a whole number of cycles, looped 5 times: each seam breaks
  // it. A second buffer follows that continues the last pass exactly; then a pause.
  const size_t len = 1000;
  const std::vector<float> pass = Tone(len, 441.3, 0.3);
  std::vector<float> x;
  for (int p = 0; p < 5; ++p) x.insert(x.end(), pass.begin(), pass.end());
  const std::vector<float> cont =
      Tone(len, 441.3, 0.3, 2 * kPi * 441.3 * static_cast<double>(len) / kRate);
  x.insert(x.end(), cont.begin(), cont.end());
  x.resize(x.size() + 3000, 0.0f);
  Capture c = FromMono(x, x);
  c.segments = {{0, static_cast<uint32_t>(len), 5, true},
                {5 * len, static_cast<uint32_t>(len), 1, true},
                {6 * len, 3000, 1, false}};
  const Clicks k = MeasureClicks(c, Mono(c), 1);
  EXPECT_EQ(k.joins, 5u);
  EXPECT_EQ(k.joinClicks, 4u);
  EXPECT_GT(k.points, 100u);
  EXPECT_EQ(k.pointClicks, 0u);
}

TEST(MeasureRepeats, FindsCopiesAtAnyLevelAndNotFreshNoise) {
  const size_t half = 20 * kRate;
  std::vector<float> fresh = Noise(2 * half, 0.1, 3);
  const Repeats none = MeasureRepeats(fresh, kRate, 0);
  EXPECT_GT(none.windows, 15u);
  EXPECT_EQ(none.repeated, 0u);
  EXPECT_FALSE(std::isfinite(none.firstRepeat));

  // The second half is the first again, quieter.
  std::vector<float> copied(fresh.begin(), fresh.begin() + static_cast<long>(half));
  for (size_t i = 0; i < half; ++i) copied.push_back(0.5f * fresh[i]);
  const Repeats some = MeasureRepeats(copied, kRate, 0);
  EXPECT_NEAR(some.Share(), 0.5, 0.06);
  EXPECT_NEAR(some.firstRepeat, 20.0, 2.01);
}

TEST(PanWidth, HalfTheSpreadOfTheBalance) {
  // 100 ms windows alternating 8 dB to the right and 8 dB to the left.
  std::vector<float> l, r;
  for (int w = 0; w < 40; ++w) {
    const std::vector<float> t = Tone(kRate / 10, 500, 0.2);
    const float g = static_cast<float>(std::pow(10.0, (w % 2 ? 8.0 : -8.0) / 20.0));
    for (float v : t) {
      l.push_back(v);
      r.push_back(v * g);
    }
  }
  PanWidth pan;
  pan.Add(FromMono(l, r));
  EXPECT_NEAR(pan.Width(), 8.0, 0.1);
  PanWidth centred;
  centred.Add(FromMono(l, l));
  EXPECT_NEAR(centred.Width(), 0.0, 0.01);
}

TEST(Spectrum, PowerLandsInItsBand) {
  struct Case {
    double hz;
    double above4k, below300;
  };
  for (const Case c : {Case{5000, 1, 0}, Case{100, 0, 1}, Case{1000, 0, 0}}) {
    Spectrum s(kRate);
    const std::vector<float> t = Tone(10 * Spectrum::kSize, c.hz, 0.5);
    s.Add(t.data(), t.size());
    EXPECT_NEAR(s.Shares().above4k, c.above4k, 0.01) << c.hz << " Hz";
    EXPECT_NEAR(s.Shares().below300, c.below300, 0.01) << c.hz << " Hz";
  }
}

TEST(Spectrum, DriftIsTheLargestChangeOfAStrongBand) {
  Spectrum a(kRate), b(kRate);
  const std::vector<float> low = Tone(20 * Spectrum::kSize, 250, 0.5);
  const std::vector<float> high = Tone(20 * Spectrum::kSize, 2000, 0.25);
  const std::vector<float> faint = Tone(20 * Spectrum::kSize, 4000, 0.02);
  std::vector<float> x(low.size()), y(low.size());
  for (size_t i = 0; i < x.size(); ++i) {
    x[i] = low[i] + high[i] + faint[i];
    // The 2 kHz band falls by 6 dB; the faint 4 kHz band, under 1% of the power, rises by
    // 10 dB and is not counted.
    y[i] = low[i] + 0.5f * high[i] + 3.16f * faint[i];
  }
  a.Add(x.data(), x.size());
  b.Add(y.data(), y.size());
  EXPECT_NEAR(SpectralDriftDb(a, b), 6.02, 0.1);
  EXPECT_NEAR(SpectralDriftDb(a, a), 0.0, 1e-9);
}

TEST(MeasureLoudness, FollowsLevelAndReportsTruePeak) {
  const std::vector<float> loud = Tone(5 * kRate, 997, 0.5);
  std::vector<float> quiet(loud);
  for (float& v : quiet) v *= 0.25f;
  const Loudness a = MeasureLoudness(FromMono(loud, loud));
  const Loudness b = MeasureLoudness(FromMono(quiet, quiet));
  EXPECT_NEAR(a.integrated - b.integrated, 12.04, 0.05);
  EXPECT_NEAR(a.truePeak, -6.02, 0.2);
  EXPECT_NEAR(a.range, 0.0, 0.5);
}

}  // namespace
}  // namespace chv::report

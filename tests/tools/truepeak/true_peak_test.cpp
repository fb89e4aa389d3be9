// The true peak as heard at 48 kHz, on signals whose peak is known: tones at every rate we
// ship (up to near the sound's Nyquist frequency, where a meter run at the sound's own rate
// reads low), the louder of two channels, a lone peak at either end of the input (which the
// resampler holds back until it is drained), silence, and a failure that must not read as
// silence.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tools/truepeak/true_peak.h"

namespace chv::truepeak {
namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<double> Tone(uint32_t rate, double seconds, double hz, double amp, double phase) {
  std::vector<double> x(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < x.size(); ++i)
    x[i] = amp * std::sin(phase + 2 * kPi * hz * static_cast<double>(i) / rate);
  // Raised-cosine edges of 20 ms, so that the tone's start and end add nothing of their own.
  const size_t edge = rate / 50;
  for (size_t i = 0; i < edge; ++i) {
    const double w = 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(edge));
    x[i] *= w;
    x[x.size() - 1 - i] *= w;
  }
  return x;
}

struct ToneCase {
  const char* what;
  uint32_t rate;
  double share;  // of the rate
  double phase;
};

void PrintTo(const ToneCase& c, std::ostream* os) {
  *os << c.what;
}

class ToneTest : public testing::TestWithParam<ToneCase> {};

// Between the samples of a tone at 0.4 of the rate lie peaks that the meter at the sound's own
// rate misses by 0.3 to 0.5 dB; heard at 48 kHz the tone peaks where it really does.
TEST_P(ToneTest, PeaksAtItsAmplitude) {
  const ToneCase c = GetParam();
  const std::vector<double> x = Tone(c.rate, 1.5, c.share * c.rate, 0.5, c.phase);
  EXPECT_NEAR(TruePeakAt48kDb(x, c.rate), 20 * std::log10(0.5), 0.05);
}

INSTANTIATE_TEST_SUITE_P(TruePeak, ToneTest,
                         testing::Values(ToneCase{"low_tone_at_11025", 11025, 0.09, 0},
                                         ToneCase{"tone_at_0_4_of_11025", 11025, 0.4, 0},
                                         ToneCase{"tone_at_0_4_of_22050", 22050, 0.4, 0},
                                         ToneCase{"tone_at_0_4_of_22050_shifted", 22050, 0.4, 0.7},
                                         ToneCase{"tone_at_0_3_of_22050", 22050, 0.3, 1.3},
                                         ToneCase{"tone_at_0_4_of_44100", 44100, 0.4, 0.7},
                                         ToneCase{"tone_at_48000_as_it_is", 48000, 0.1, 0.3}),
                         [](const testing::TestParamInfo<ToneCase>& p) {
                           return std::string(p.param.what);
                         });

TEST(TruePeak, TheLouderChannelCountsInEveryFormat) {
  const uint32_t rate = 22050;
  const std::vector<double> quiet = Tone(rate, 1, 1000, 0.25, 0),
                            loud = Tone(rate, 1, 1000, 0.5, 0);
  for (bool loudRight : {false, true}) {
    const std::vector<double>& l = loudRight ? quiet : loud;
    const std::vector<double>& r = loudRight ? loud : quiet;
    std::vector<float> f;
    std::vector<int16_t> s;
    for (size_t i = 0; i < l.size(); ++i) {
      f.push_back(static_cast<float>(l[i]));
      f.push_back(static_cast<float>(r[i]));
      s.push_back(static_cast<int16_t>(std::lround(l[i] * 32768)));
      s.push_back(static_cast<int16_t>(std::lround(r[i] * 32768)));
    }
    EXPECT_NEAR(TruePeakAt48kDb(f.data(), l.size(), 2, rate), -6.02, 0.05) << loudRight;
    EXPECT_NEAR(TruePeakAt48kDb(s.data(), l.size(), 2, rate), -6.02, 0.05) << loudRight;
  }
}

// A lone frame is reconstructed with its peak on it, wherever it lies: after many blocks of
// silence, as the very last frame (still in the resampler's filter when the input ends), or
// as the first. (The resampler passes 91% of the band up to the sound's Nyquist frequency,
// which takes up to about 0.4 dB off a lone frame, depending on where it falls between the
// frames at 48 kHz; what matters here is that it is not missed.)
TEST(TruePeak, ALonePeakCountsAnywhere) {
  const uint32_t rate = 22050;
  for (size_t at : {size_t{0}, size_t{12345}, size_t{99999}}) {
    std::vector<double> x(100000, 0.0);
    x[at] = -0.5;
    EXPECT_NEAR(TruePeakAt48kDb(x, rate), -6.25, 0.3) << "peak at frame " << at;
  }
}

TEST(TruePeak, SilenceAndFailureAreTold) {
  EXPECT_EQ(TruePeakAt48kDb(std::vector<double>(5000, 0.0), 22050), kSilenceDb);
  EXPECT_EQ(TruePeakAt48kDb(std::vector<double>{}, 22050), kSilenceDb);
  EXPECT_TRUE(std::isnan(TruePeakAt48kDb(std::vector<double>(5000, 0.25), 0)));
}

}  // namespace
}  // namespace chv::truepeak

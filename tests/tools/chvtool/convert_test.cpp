// Conversion of recorded audio to a sound's format: exact where nothing needs to change,
// band-limited when the rate changes, dithered when bits are lost.
#include "tools/chvtool/convert.h"

#include <gtest/gtest.h>

#include <cmath>

namespace chv::tool {
namespace {

constexpr double kPi = 3.14159265358979323846;

Pcm Sine(uint32_t rate, uint16_t channels, int bits, double hz, double amp, size_t frames) {
  Pcm p{rate, channels, bits, {}};
  const int shift = 32 - bits;
  for (size_t i = 0; i < frames; ++i) {
    const double v = amp * std::sin(2 * kPi * hz * static_cast<double>(i) / rate);
    const auto q = static_cast<int32_t>(std::lround(v * std::ldexp(1.0, bits - 1)));
    for (uint16_t c = 0; c < channels; ++c)
      p.samples.push_back(static_cast<int32_t>(q * (1u << shift)));
  }
  return p;
}

// Amplitude of a tone in 8-bit unsigned mono bytes (Goertzel over the middle, away from
// the filter's edges).
double Amplitude8(const std::vector<uint8_t>& s, double hz, double rate) {
  const size_t from = s.size() / 4, to = 3 * s.size() / 4;
  const double k = 2 * std::cos(2 * kPi * hz / rate);
  double s1 = 0, s2 = 0;
  for (size_t i = from; i < to; ++i) {
    const double s0 = (s[i] - 128.0) / 128.0 + k * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return 2 * std::sqrt(s1 * s1 + s2 * s2 - k * s1 * s2) / static_cast<double>(to - from);
}

TEST(ConvertPcm, SameFormatPassesThroughBitForBit) {
  struct Case {
    uint16_t channels;
    int inBits;
    uint16_t outBits;
  };
  for (const Case c :
       {Case{1, 8, 8}, Case{2, 8, 8}, Case{1, 16, 16}, Case{2, 16, 16}, Case{1, 8, 16}}) {
    const Pcm in = Sine(11025, c.channels, c.inBits, 440, 0.8, 500);
    const std::vector<uint8_t> out = ConvertPcm(in, {11025, c.channels, c.outBits}, 1);
    ASSERT_EQ(out.size(), in.samples.size() * (c.outBits / 8u));
    for (size_t i = 0; i < in.samples.size(); ++i) {
      const int32_t want = in.samples[i] >> (32 - c.outBits);
      const int32_t got =
          c.outBits == 8 ? out[i] - 128 : static_cast<int16_t>(out[2 * i] | out[2 * i + 1] << 8);
      ASSERT_EQ(got, want) << "value " << i << " of " << c.channels << " ch, " << c.inBits << "->"
                           << c.outBits;
    }
  }
}

TEST(ConvertPcm, DownsamplingKeepsTonesBelowTheNewBandAndRemovesThoseAbove) {
  struct Case {
    double hz;
    double minAmp, maxAmp;
  };
  // 22,050 to 11,025 per second: the new band ends at 5,512 Hz.
  for (const Case c : {Case{1000, 0.45, 0.55}, Case{4000, 0.45, 0.55}, Case{7000, 0, 0.005},
                       Case{9000, 0, 0.005}}) {
    const Pcm in = Sine(22050, 1, 16, c.hz, 0.5, 22050);
    const std::vector<uint8_t> out = ConvertPcm(in, {11025, 1, 8}, 1);
    ASSERT_EQ(out.size(), 11025u);
    // A tone above the new band would fold back to 11,025 - hz.
    const double alias = c.hz > 5512 ? 11025 - c.hz : c.hz;
    const double amp = Amplitude8(out, alias, 11025);
    EXPECT_GE(amp, c.minAmp) << c.hz << " Hz";
    EXPECT_LE(amp, c.maxAmp) << c.hz << " Hz";
  }
}

TEST(ConvertPcm, UpsamplingKeepsPitchAndLevel) {
  const Pcm in = Sine(8000, 1, 16, 500, 0.5, 8000);
  const std::vector<uint8_t> out = ConvertPcm(in, {22050, 1, 8}, 1);
  ASSERT_EQ(out.size(), 22050u);
  EXPECT_NEAR(Amplitude8(out, 500, 22050), 0.5, 0.03);
  EXPECT_LT(Amplitude8(out, 7500, 22050), 0.005) << "no image of the tone above the old band";
}

TEST(ConvertPcm, DitherKeepsDetailFinerThanAnEightBitStep) {
  // A quarter of an 8-bit step of DC: rounding loses it, dither keeps it on average.
  Pcm in{11025, 1, 16, std::vector<int32_t>(20000, 64 << 16)};  // 64/32768: a quarter of 1/128
  const std::vector<uint8_t> out = ConvertPcm(in, {11025, 1, 8}, 99);
  double mean = 0;
  for (uint8_t b : out) mean += b - 128.0;
  mean /= static_cast<double>(out.size());
  EXPECT_NEAR(mean, 0.25, 0.05);
  EXPECT_EQ(ConvertPcm(in, {11025, 1, 8}, 99), out) << "the same seed dithers the same way";
}

TEST(ConvertPcm, ChannelsAreMixedOrDuplicated) {
  Pcm stereo{11025, 2, 16, {}};
  for (int i = 0; i < 100; ++i) {
    stereo.samples.push_back(8000 << 16);   // left
    stereo.samples.push_back(-4000 << 16);  // right
  }
  const std::vector<uint8_t> mono = ConvertPcm(stereo, {11025, 1, 16}, 1);
  ASSERT_EQ(mono.size(), 200u);
  for (size_t i = 0; i < 100; ++i)
    EXPECT_NEAR(static_cast<int16_t>(mono[2 * i] | mono[2 * i + 1] << 8), 2000, 1);

  const Pcm m = Sine(11025, 1, 16, 300, 0.5, 100);
  const std::vector<uint8_t> two = ConvertPcm(m, {11025, 2, 16}, 1);
  ASSERT_EQ(two.size(), 400u);
  for (size_t i = 0; i < 100; ++i) EXPECT_EQ(two[4 * i], two[4 * i + 2]) << "frame " << i;
}

}  // namespace
}  // namespace chv::tool

// Properties of the sample generators as 8-bit samples: their length, centring on the
// midpoint, the zero crossings excerpts and grains are cut at, the same bytes for the same
// seed, and for the insects and frogs the frequencies that make them sound like themselves.
#include "tools/synth/generators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace chv::synth {
namespace {

std::vector<uint8_t> Make(const std::string& name, double rate, double ms, uint64_t seed,
                          const std::vector<std::pair<std::string, double>>& params = {}) {
  const GeneratorSpec* g = FindGenerator(name);
  if (!g) return {};
  const auto frames = static_cast<size_t>(std::lround(ms * rate / 1000.0));
  const Signal s = Generate(*g, WithDefaults(*g, params), rate, frames, seed, 0.9);
  return ToPcm8(s, false, nullptr);
}

// Energy of an 8-bit sample at one frequency (Goertzel).
double EnergyAt(const std::vector<uint8_t>& s, size_t from, size_t to, double hz, double rate) {
  const double w = 2 * kPi * hz / rate;
  const double k = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (size_t i = from; i < to; ++i) {
    const double s0 = (s[i] - 128.0) + k * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - k * s1 * s2;
}

// The strongest frequency between lo and hi, in steps of `step` Hz.
double Dominant(const std::vector<uint8_t>& s, size_t from, size_t to, double rate, double lo,
                double hi, double step = 25) {
  double best = lo, bestEnergy = -1;
  for (double f = lo; f <= hi; f += step) {
    const double e = EnergyAt(s, from, to, f, rate);
    if (e > bestEnergy) bestEnergy = e, best = f;
  }
  return best;
}

// Upward crossings of the midpoint per second of the sample that sounds (silence has none
// and needs none).
double CrossingsPerSecondSounding(const std::vector<uint8_t>& s, double rate) {
  size_t n = 0, sounding = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i] > 0x80 && s[i - 1] <= 0x80) ++n;
    if (std::abs(s[i] - 0x80) > 2) ++sounding;
  }
  return sounding ? static_cast<double>(n) * rate / static_cast<double>(sounding) : 0;
}

struct Shape {
  const char* generator;
  double rate;
  double minCrossingsPerSecond;  // while it sounds
};

constexpr Shape kShapes[] = {
    {"cricket", 11025, 3500}, {"trill", 11025, 2000}, {"katydid", 22050, 3000},
    {"peep", 11025, 2000},    {"croak", 11025, 150},  {"drip", 11025, 500},
    {"rain", 11025, 1000},    {"brook", 11025, 300},  {"fire", 11025, 300},
    {"bird", 22050, 2000},    {"wind", 11025, 150},   {"surf", 11025, 150},
    {"tick", 11025, 1000},
};

void PrintTo(const Shape& s, std::ostream* os) { *os << s.generator << " at " << s.rate; }

class GeneratorShape : public testing::TestWithParam<Shape> {};

TEST_P(GeneratorShape, MakesACentredSampleThatCutsCleanly) {
  const Shape& c = GetParam();
  const std::vector<uint8_t> s = Make(c.generator, c.rate, 700, 7);
  ASSERT_EQ(s.size(), static_cast<size_t>(std::lround(700 * c.rate / 1000)));

  double sum = 0;
  int lo = 255, hi = 0;
  for (uint8_t b : s) {
    sum += b;
    lo = std::min<int>(lo, b);
    hi = std::max<int>(hi, b);
  }
  EXPECT_NEAR(sum / static_cast<double>(s.size()), 128.0, 1.0) << "centred on 0x80";
  // Most of the 8-bit range, never its rails: the peak is 90% of full scale.
  const int peak = std::max(hi - 0x80, 0x80 - lo);
  EXPECT_GE(peak, 110);
  EXPECT_LE(peak, 116);
  EXPECT_GT(lo, 0);
  EXPECT_LT(hi, 255);
  EXPECT_GE(CrossingsPerSecondSounding(s, c.rate), c.minCrossingsPerSecond);

  EXPECT_EQ(Make(c.generator, c.rate, 700, 7), s) << "the same seed gives the same bytes";
  EXPECT_NE(Make(c.generator, c.rate, 700, 8), s) << "another seed gives another sample";
}

INSTANTIATE_TEST_SUITE_P(All, GeneratorShape, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& p) {
                           return std::string(p.param.generator);
                         });

TEST(Generators, EveryGeneratorIsCovered) {
  EXPECT_EQ(Generators().size(), std::size(kShapes));
  for (const GeneratorSpec& g : Generators()) {
    EXPECT_NE(FindParam(g, "ms"), nullptr) << g.name;
    for (const ParamSpec& p : g.params)
      EXPECT_TRUE(p.min <= p.defaultValue && p.defaultValue <= p.max) << g.name << "." << p.name;
  }
}

TEST(Cricket, CarrierIsTheStrongestFrequency) {
  for (double carrier : {4200.0, 4600.0, 5000.0}) {
    const auto s = Make("cricket", 11025, 500, 3, {{"carrier", carrier}});
    const double f = Dominant(s, 0, s.size(), 11025, 1000, 5500);
    EXPECT_NEAR(f, carrier, 150) << "carrier " << carrier;
  }
  // The default field cricket lies in its species' band.
  const auto s = Make("cricket", 11025, 500, 3);
  const double f = Dominant(s, 0, s.size(), 11025, 1000, 5500);
  EXPECT_GE(f, 4000);
  EXPECT_LE(f, 5000);
}

// Syllables counted from the envelope: bursts of sound between stretches of midpoint bytes.
int Bursts(const std::vector<uint8_t>& s, double rate, double quietMs) {
  int bursts = 0;
  size_t quiet = static_cast<size_t>(quietMs * rate / 1000);
  size_t run = quiet;
  for (uint8_t b : s) {
    if (std::abs(b - 128) > 6) {
      if (run >= quiet) ++bursts;
      run = 0;
    } else {
      ++run;
    }
  }
  return bursts;
}

TEST(Cricket, ChirpsHaveTheirSyllables) {
  struct Case {
    int syllables, chirps;
  };
  for (const Case c : {Case{3, 1}, Case{4, 2}, Case{5, 3}}) {
    const auto s = Make("cricket", 11025, 1400, 5,
                        {{"syllables", c.syllables}, {"chirps", c.chirps}, {"jitter", 0}});
    EXPECT_EQ(Bursts(s, 11025, 5), c.syllables * c.chirps)
        << c.syllables << " syllables, " << c.chirps << " chirps";
  }
}

TEST(Trill, TrillsAtItsPulseRate) {
  const auto s = Make("trill", 11025, 1000, 5, {{"pulseRate", 40}, {"swell", 0}});
  EXPECT_EQ(Bursts(s, 11025, 3), 40);
  const double f = Dominant(s, 0, s.size(), 11025, 1000, 5000);
  EXPECT_NEAR(f, 2800, 150);
}

TEST(Peep, SweepsUpwards) {
  const auto s = Make("peep", 11025, 200, 5, {{"peepMs", 150}, {"offsetMs", 10}});
  const size_t start = 110, len = 1653;  // the peep, from 10 ms for 150 ms
  const double early = Dominant(s, start, start + len / 3, 11025, 2000, 4000);
  const double late = Dominant(s, start + 2 * len / 3, start + len, 11025, 2000, 4000);
  EXPECT_GE(early, 2500);
  EXPECT_LE(late, 3500);
  EXPECT_GT(late, early + 200);
}

TEST(Croak, IsLowAndPulsed) {
  const auto s = Make("croak", 11025, 800, 5);
  double low = 0, high = 0;
  for (double f = 100; f < 1500; f += 50) low += EnergyAt(s, 0, s.size(), f, 11025);
  for (double f = 2500; f < 5000; f += 50) high += EnergyAt(s, 0, s.size(), f, 11025);
  EXPECT_GT(low, 20 * high);
}

TEST(Katydid, IsHighAndBroad) {
  const auto s = Make("katydid", 22050, 700, 5);
  double low = 0, band = 0;
  for (double f = 200; f < 4000; f += 100) low += EnergyAt(s, 0, s.size(), f, 22050);
  for (double f = 5500; f < 10000; f += 100) band += EnergyAt(s, 0, s.size(), f, 22050);
  EXPECT_GT(band, 20 * low);
}

TEST(Pcm8, SilenceIsTheMidpointAndFullScaleStaysOffTheRails) {
  const std::vector<uint8_t> s = ToPcm8({0.0, 1.0, -1.0, 2.0, -2.0}, false, nullptr);
  EXPECT_EQ(s, (std::vector<uint8_t>{0x80, 0xFF, 0x01, 0xFF, 0x01}));
}

}  // namespace
}  // namespace chv::synth

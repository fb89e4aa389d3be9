// Every shipped sound holds the figures that make it last a night, measured as the sound
// report measures them (120 s at Tempo 50; loudness and clicks over seeds 1 to 3, the rest
// with seed 1): loudness at Volume 50 near -30 LUFS and a true peak below -1 dBTP at
// Volume 127 as heard at 48 kHz, where a sound server plays it; joins between buffers that
// do not click; no stretch heard verbatim again too often or too soon; a stereo image as wide
// at Volume 50 as at 100; enough treble and little enough rumble where a texture needs it;
// and a spectrum that does not drift over an hour.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "engine/chv_file.h"
#include "platform/files/sound_files.h"
#include "tools/soundreport/measures.h"

namespace chv::report {
namespace {

constexpr double kSeconds = 120;
constexpr uint32_t kSeed = 1;
constexpr uint32_t kSeeds = 3;
constexpr double kLoudness = -30, kLoudnessTolerance = 2;
constexpr double kMaxTruePeak = -1;
constexpr double kMaxClicks = 0.01;
constexpr double kMinWidth = 6, kMaxWidthChange = 1;
constexpr double kNoRepeatBefore = 30;
constexpr double kMaxDrift = 1;

enum class Kind { Animal, Texture, Clock };

struct Target {
  const char* name;
  Kind kind;
  bool bright;  // at least -12 dB of the power above 4 kHz
  bool light;   // at least half the power above 300 Hz
};

constexpr Target kTargets[] = {
    {"cricket", Kind::Animal, false, false},  {"crickets", Kind::Animal, false, false},
    {"katydids", Kind::Animal, false, false}, {"frogs", Kind::Animal, false, false},
    {"birds", Kind::Animal, false, false},    {"rain", Kind::Texture, true, false},
    {"stream", Kind::Texture, true, false},   {"surf", Kind::Texture, true, true},
    {"fire", Kind::Texture, false, true},     {"clock", Kind::Clock, false, false},
};

void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }

std::vector<uint8_t> Shipped(const std::string& name) {
  std::vector<uint8_t> bytes;
  ReadWholeFile(std::string(CHIRRAVA_SOUNDS_BUILD_DIR) + "/" + name + ".chv", kMaxSoundFileBytes,
                bytes);
  return bytes;
}

class SoundTargetTest : public testing::TestWithParam<Target> {
 protected:
  void SetUp() override {
    bytes_ = Shipped(GetParam().name);
    ASSERT_FALSE(bytes_.empty()) << GetParam().name << ".chv was not built";
  }
  Capture Render(int16_t volume, uint32_t seed = kSeed) {
    Capture c;
    std::string error;
    EXPECT_TRUE(RenderCapture(bytes_, {50, volume, seed, kSeconds}, c, error)) << error;
    return c;
  }
  std::vector<uint8_t> bytes_;
};

TEST_P(SoundTargetTest, HoldsUpAllNight) {
  const Target t = GetParam();
  const Capture at50 = Render(50);
  ASSERT_GT(at50.Frames(), 0u);
  const std::vector<float> mono = Mono(at50);

  double lufs = 0;
  Clicks clicks;
  for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
    const Capture c = seed == kSeed ? at50 : Render(50, seed);
    lufs += MeasureLoudness(c).integrated / kSeeds;
    clicks += MeasureClicks(c, seed == kSeed ? mono : Mono(c), seed);
  }
  EXPECT_NEAR(lufs, kLoudness, kLoudnessTolerance) << "integrated loudness at Volume 50";
  EXPECT_LE(MeasureLoudness(Render(127)).truePeak, kMaxTruePeak) << "true peak at Volume 127";
  EXPECT_LE(clicks.JoinRate(), kMaxClicks)
      << clicks.joinClicks << " of " << clicks.joins << " joins click";

  if (t.kind != Kind::Clock) {
    const Repeats r = MeasureRepeats(mono, at50.rate);
    EXPECT_LE(r.Share(), t.kind == Kind::Animal ? 0.20 : 0.05)
        << r.repeated << " of " << r.windows << " windows repeat earlier material";
    EXPECT_GE(r.firstRepeat, kNoRepeatBefore) << "first verbatim repeat, seconds";

    PanWidth w50, w100;
    w50.Add(at50);
    w100.Add(Render(100));
    EXPECT_GE(w50.Width(), kMinWidth) << "width at Volume 50, dB";
    EXPECT_NEAR(w100.Width(), w50.Width(), kMaxWidthChange) << "width at Volume 100 against 50";
  }

  Spectrum spectrum(at50.rate);
  spectrum.Add(mono.data(), mono.size());
  if (t.bright) {
    EXPECT_GE(spectrum.Shares().above4k, std::pow(10.0, -12.0 / 10.0)) << "share above 4 kHz";
  }
  if (t.light) {
    EXPECT_LE(spectrum.Shares().below300, 0.5) << "share below 300 Hz";
  }

  // An hour at Volume 100: the last five minutes sound like the first.
  ChvFile file;
  ChvFault fault;
  ASSERT_TRUE(ParseChv(bytes_, file, fault));
  const uint32_t rate = file.format.nSamplesPerSec;
  DriftWatch drift(rate, 3600ull * rate);
  uint32_t played = 0;
  std::string error;
  ASSERT_TRUE(chv::report::Render(bytes_, {50, 100, kSeed, 3600}, drift, nullptr, played, error))
      << error;
  EXPECT_LE(drift.DriftDb(), kMaxDrift) << "spectral drift over an hour, dB";
}

INSTANTIATE_TEST_SUITE_P(Sounds, SoundTargetTest, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<Target>& p) { return p.param.name; });

}  // namespace
}  // namespace chv::report

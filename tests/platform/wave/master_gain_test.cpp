// The master gain as a device applies it frame after frame: never a jump whatever is set when,
// silence exactly at a fade's end, and frames untouched at full level.
#include "platform/wave/master_gain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace chv {
namespace {

// What a device is asked at a frame: a fade (start, end) or a rise over `end` frames.
struct Op {
  uint64_t at;
  bool rise;
  uint64_t start;
  uint64_t end;
};

struct GainCase {
  const char* name;
  std::vector<Op> ops;  // in frame order
  uint64_t frames;      // how far the device plays
  int32_t last;         // the gain of the last frame played
  int32_t maxStep;      // the largest change from one frame to the next
};

void PrintTo(const GainCase& c, std::ostream* os) {
  *os << c.name;
}

// The gain of every frame 0..frames-1, with each request made just before its frame plays.
std::vector<int32_t> Play(const GainCase& c) {
  MasterGain gain;
  std::vector<int32_t> out;
  size_t next = 0;
  for (uint64_t f = 0; f < c.frames; ++f) {
    for (; next < c.ops.size() && c.ops[next].at == f; ++next) {
      const Op& op = c.ops[next];
      if (op.rise)
        gain.Rise(op.at, static_cast<uint32_t>(op.end));
      else
        gain.Fade(op.at, op.start, op.end);
    }
    out.push_back(gain.At(f));
  }
  return out;
}

class MasterGainCurveTest : public ::testing::TestWithParam<GainCase> {};

TEST_P(MasterGainCurveTest, NeverJumps) {
  const GainCase& c = GetParam();
  const std::vector<int32_t> g = Play(c);
  ASSERT_EQ(g.size(), c.frames);
  EXPECT_EQ(g.front(), MasterGain::kUnity);
  for (size_t f = 1; f < g.size(); ++f)
    ASSERT_LE(std::abs(g[f] - g[f - 1]), c.maxStep) << "frame " << f;
  EXPECT_EQ(g.back(), c.last);
}

constexpr int32_t kU = MasterGain::kUnity;

INSTANTIATE_TEST_SUITE_P(
    Requests, MasterGainCurveTest,
    ::testing::Values(
        // (1 - t)^2 over 1000 frames falls by at most 2/1000 of full level a frame.
        GainCase{"OneFade", {{0, false, 500, 1500}}, 2000, 0, 2 * kU / 1000 + 1},
        GainCase{"FadeSetAgainBeforeItsStart",
                 {{0, false, 500, 1500}, {400, false, 800, 1800}},
                 2000,
                 0,
                 2 * kU / 1000 + 1},
        // Mid-fade, a later end: the new fade starts from the level reached.
        GainCase{"FadeSetAgainWhileFalling",
                 {{0, false, 0, 1000}, {500, false, 500, 2500}},
                 3000,
                 0,
                 2 * kU / 1000 + 1},
        // Mid-fade, a sooner end: steeper, from the level reached.
        GainCase{"FadeSetAgainSooner",
                 {{0, false, 0, 2000}, {500, false, 500, 700}},
                 1000,
                 0,
                 2 * kU / 200 + 1},
        GainCase{"FadeOfNoLengthStillRamps",
                 {{0, false, 100, 100}},
                 400,
                 0,
                 2 * kU / MasterGain::kMinFadeFrames + 1},
        GainCase{
            "RiseMidFade", {{0, false, 0, 1000}, {500, true, 0, 400}}, 1500, kU, 2 * kU / 400 + 1},
        GainCase{"RiseFromSilence",
                 {{0, false, 0, 100}, {300, true, 0, 1000}},
                 1500,
                 kU,
                 2 * kU / 100 + 1},
        GainCase{
            "RiseBeforeTheFadeStarts", {{0, false, 500, 1500}, {100, true, 0, 400}}, 2000, kU, 0},
        GainCase{"FadeMidRise",
                 {{0, false, 0, 100}, {200, true, 0, 1000}, {700, false, 700, 1700}},
                 2000,
                 0,
                 2 * kU / 100 + 1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(MasterGainTest, AFadeReachesSilenceExactlyAtItsEndWithNoSlopeLeft) {
  MasterGain gain;
  gain.Fade(0, 1000, 11000);
  EXPECT_EQ(gain.At(999), MasterGain::kUnity);
  EXPECT_EQ(gain.At(1000), MasterGain::kUnity);
  EXPECT_GT(gain.At(10900), 0) << "still falling 1% before the end";
  EXPECT_LE(gain.At(10999), 1) << "the last step is tiny: no click at the end";
  for (const uint64_t f : {11000u, 11001u, 500000u}) EXPECT_EQ(gain.At(f), 0) << f;

  // Full-scale samples of either sign come out as exact zeros.
  std::vector<int16_t> frames{32767, -32768, -32768, 32767, -1, 1};
  gain.Apply(frames.data(), 3, 11000);
  EXPECT_EQ(frames, (std::vector<int16_t>{0, 0, 0, 0, 0, 0}));
  // Halfway: a quarter of the level.
  std::vector<int16_t> half{20000, -20000};
  gain.Apply(half.data(), 1, 6000);
  EXPECT_NEAR(half[0], 5000, 1);
  EXPECT_NEAR(half[1], -5000, 1);
}

TEST(MasterGainTest, FramesAtFullLevelAreLeftUntouched) {
  std::vector<int16_t> original;
  for (int i = 0; i < 4000; ++i) original.push_back(static_cast<int16_t>(i * 7919 - 32768));
  original.push_back(std::numeric_limits<int16_t>::min());
  original.push_back(std::numeric_limits<int16_t>::max());
  const uint32_t frames = static_cast<uint32_t>(original.size() / 2);

  MasterGain full;
  std::vector<int16_t> a = original;
  full.Apply(a.data(), frames, 123456);
  EXPECT_EQ(a, original);

  // A fade that has not started yet, and a rise that has finished, leave frames alone too.
  MasterGain waiting;
  waiting.Fade(0, 10000, 20000);
  std::vector<int16_t> b = original;
  waiting.Apply(b.data(), frames, 0);
  EXPECT_EQ(b, original);

  MasterGain risen;
  risen.Fade(0, 0, 100);
  risen.Rise(200, 300);
  EXPECT_FALSE(risen.FullFrom(499));
  EXPECT_TRUE(risen.FullFrom(500));
  std::vector<int16_t> c = original;
  risen.Apply(c.data(), frames, 500);
  EXPECT_EQ(c, original);
}

}  // namespace
}  // namespace chv

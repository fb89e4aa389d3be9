// The headroom stage of a mix: a sum that stays below -1 dBTP, or that only one source makes,
// passes bit for bit; a louder sum of several comes out at or below -1 dBTP as the stage's own
// interpolator measures it, without a step in the gain, and passes bit for bit again once the
// gain has come back; restarted Memory() frames before any frame, it gives that frame exactly.
#include "platform/wave/headroom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace chv {
namespace {

constexpr uint32_t kRate = 22050;

// A stereo sum: two tones that meet at their peaks now and then, scaled to `peak`, and the
// number of sources sounding in each frame.
struct Sum {
  std::vector<int32_t> frames;  // interleaved
  std::vector<int> sources;
  size_t Frames() const { return sources.size(); }
};
Sum Tones(double peak, size_t frames, int sources) {
  Sum s;
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double a = std::sin(2 * M_PI * 441 * t) * 0.5 + std::sin(2 * M_PI * 1103 * t + 1) * 0.5;
    const double b = std::sin(2 * M_PI * 660 * t + 2) * 0.6 + std::sin(2 * M_PI * 97 * t) * 0.4;
    s.frames.push_back(static_cast<int32_t>(std::lround(peak * a)));
    s.frames.push_back(static_cast<int32_t>(std::lround(peak * b)));
    s.sources.push_back(sources);
  }
  return s;
}

// The stage's output for the sum from frame `from` on, restarted there.
std::vector<int16_t> Limit(const Sum& s, size_t from = 0) {
  Headroom h(kRate);
  h.Restart(from);
  std::vector<int16_t> out;
  int16_t frame[2];
  for (size_t i = from; i < s.Frames() + Headroom::kLookAhead; ++i) {
    const bool in = i < s.Frames();
    if (h.Push(in ? s.frames[2 * i] : 0, in ? s.frames[2 * i + 1] : 0, in ? s.sources[i] : 0,
               frame))
      out.insert(out.end(), frame, frame + 2);
  }
  return out;
}

std::vector<int16_t> AsSamples(const Sum& s) {
  std::vector<int16_t> v;
  for (int32_t x : s.frames) v.push_back(static_cast<int16_t>(std::clamp(x, -32768, 32767)));
  return v;
}

TEST(Headroom, ASumBelowTheCeilingOrOfOneSourcePassesBitForBit) {
  struct Case {
    const char* what;
    double peak;
    int sources;
  };
  const Case cases[] = {
      {"two sources just below -1 dBTP", Headroom::kCeiling * 0.95, 2},
      {"four quiet sources", 3000, 4},
      {"one source at full scale", 32767, 1},
      {"nothing sounding", 32767, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Sum s = Tones(c.peak, kRate, c.sources);
    EXPECT_EQ(Limit(s), AsSamples(s));
  }
}

TEST(Headroom, ALouderSumIsHeldAtTheCeilingWithoutAStepAndPassesAgainAfterward) {
  // Two sources adding up to +4 dB over full scale for 1.5 s, then quiet ones for 3 s.
  Sum s = Tones(32767 * 1.6, kRate * 3 / 2, 2);
  const Sum quiet = Tones(8000, kRate * 3, 2);
  const size_t loudEnd = s.Frames();
  s.frames.insert(s.frames.end(), quiet.frames.begin(), quiet.frames.end());
  s.sources.insert(s.sources.end(), quiet.sources.begin(), quiet.sources.end());
  Headroom h(kRate);
  std::vector<int16_t> out;
  int16_t frame[2];
  for (size_t i = 0; i < s.Frames() + Headroom::kLookAhead; ++i) {
    const bool in = i < s.Frames();
    if (h.Push(in ? s.frames[2 * i] : 0, in ? s.frames[2 * i + 1] : 0, in ? 2 : 0, frame))
      out.insert(out.end(), frame, frame + 2);
  }
  ASSERT_EQ(out.size(), s.frames.size());
  EXPECT_GT(h.Limited(), 0u);
  // At or below the ceiling, samples and the points between them (a hair over where the gain
  // moves between two frames).
  EXPECT_LE(Headroom::TruePeak(out.data(), static_cast<uint32_t>(loudEnd + kRate)),
            Headroom::kCeiling * 1.012);
  // The gain never steps: no frame moves further from its neighbour than the sum itself does.
  int32_t sumStep = 0, outStep = 0;
  for (size_t i = 1; i < out.size() / 2; ++i)
    for (int c = 0; c < 2; ++c) {
      sumStep = std::max(sumStep, std::abs(s.frames[2 * i + c] - s.frames[2 * (i - 1) + c]));
      outStep = std::max(outStep, std::abs(out[2 * i + c] - out[2 * (i - 1) + c]));
    }
  EXPECT_LE(outStep, sumStep);
  // Released at one unit a second at most, plus the windows: from 2.6 s on it is the sum.
  const size_t back = loudEnd + kRate * 11 / 10;
  EXPECT_TRUE(std::equal(out.begin() + 2 * back, out.end(), AsSamples(s).begin() + 2 * back));
  EXPECT_NE(out[2 * (loudEnd + kRate / 4)], AsSamples(s)[2 * (loudEnd + kRate / 4)])
      << "released at once: it would pump";
}

TEST(Headroom, RestartedMemoryFramesBeforeAFrameItGivesThatFrameExactly) {
  // Loud and quiet stretches, so that the frames compared fall while the gain moves.
  Sum s = Tones(32767 * 1.3, kRate, 2);
  for (const Sum& more : {Tones(5000, kRate, 3), Tones(32767 * 1.5, kRate, 2)}) {
    s.frames.insert(s.frames.end(), more.frames.begin(), more.frames.end());
    s.sources.insert(s.sources.end(), more.sources.begin(), more.sources.end());
  }
  const std::vector<int16_t> whole = Limit(s);
  const Headroom h(kRate);
  ASSERT_LT(h.Memory(), size_t{kRate} * 11 / 10);
  for (size_t at : {size_t{kRate} * 11 / 10, size_t{kRate} * 3 / 2, size_t{kRate} * 2 + 7}) {
    SCOPED_TRACE(at);
    const size_t from = at - h.Memory();
    const std::vector<int16_t> part = Limit(s, from);
    ASSERT_EQ(part.size(), whole.size() - 2 * from);
    EXPECT_TRUE(std::equal(part.begin() + 2 * (at - from), part.end(), whole.begin() + 2 * at));
  }
}

// Runs of frames through at once give what they give one by one, however they are cut, so the
// quick way through changes no frame and no state.
TEST(Headroom, FramesPushedManyAtATimeComeOutAsOneByOne) {
  Sum s = Tones(32767 * 1.4, kRate / 2, 2);
  for (const Sum& more : {Tones(6000, kRate, 3), Tones(32767 * 1.2, kRate / 3, 1),
                          Tones(20000, kRate / 2, 2), Tones(3000, kRate, 2)}) {
    s.frames.insert(s.frames.end(), more.frames.begin(), more.frames.end());
    s.sources.insert(s.sources.end(), more.sources.begin(), more.sources.end());
  }
  const std::vector<int16_t> one = Limit(s);
  std::vector<uint8_t> counts(s.sources.begin(), s.sources.end());
  for (uint32_t piece : {1u, 7u, 32u, 100u, 4096u}) {
    SCOPED_TRACE(piece);
    Headroom h(kRate);
    std::vector<int16_t> many(2 * (s.Frames() + Headroom::kLookAhead));
    uint32_t given = 0;
    for (size_t at = 0; at < s.Frames(); at += piece) {
      const auto n = static_cast<uint32_t>(std::min<size_t>(piece, s.Frames() - at));
      given += h.PushMany(&s.frames[2 * at], &counts[at], n, &many[2 * given]);
    }
    const std::vector<int32_t> tail(2 * Headroom::kLookAhead, 0);
    const std::vector<uint8_t> none(Headroom::kLookAhead, 0);
    given += h.PushMany(tail.data(), none.data(), Headroom::kLookAhead, &many[2 * given]);
    many.resize(2 * size_t{given});
    EXPECT_EQ(many, one);
  }
}

}  // namespace
}  // namespace chv

// The layers' resampler: a tone in the pass band comes out at its level, in time (no delay)
// and clean; a tone above the lower Nyquist frequency does not come out; the output is the same
// however it is asked for, and a state put back gives the same output again; silence is
// given without computing it exactly where the full computation gives it.
#include "platform/wave/resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace chv {
namespace {

struct Rates {
  const char* name;
  uint32_t in, out;
};
const Rates kRates[] = {
    {"Double", 11025, 22050},     {"Half", 22050, 11025},    {"To48k", 22050, 48000},
    {"From16k", 16000, 22050},    {"Quarter", 44100, 11025}, {"OddRatio", 22050, 22051},
    {"From8kTo11k", 8000, 11025},
};
const Rates kFalling[] = {
    {"Half", 22050, 11025}, {"Quarter", 44100, 11025}, {"To16k", 22050, 16000}};
void PrintTo(const Rates& r, std::ostream* os) {
  *os << r.in << " to " << r.out;
}

// A stereo tone at `hz`, left and right a quarter period apart, of `amplitude`.
std::vector<int16_t> Tone(uint32_t rate, double hz, double amplitude, size_t frames) {
  std::vector<int16_t> s(2 * frames);
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    s[2 * i] = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * t)));
    s[2 * i + 1] = static_cast<int16_t>(std::lround(amplitude * std::cos(2 * M_PI * hz * t)));
  }
  return s;
}

// The whole input through the resampler, as many outputs as it can make.
std::vector<int16_t> Convert(const Rates& r, const std::vector<int16_t>& in) {
  Resampler rs(r.in, r.out);
  std::vector<int16_t> out;
  int16_t frame[2];
  for (size_t i = 0; i < in.size() / 2; ++i) {
    while (rs.Ready() > 0) {
      rs.Produce(frame);
      out.insert(out.end(), frame, frame + 2);
    }
    rs.Push(&in[2 * i]);
  }
  while (rs.Ready() > 0) {
    rs.Produce(frame);
    out.insert(out.end(), frame, frame + 2);
  }
  return out;
}

// The least-squares fit of a tone at `hz` (starting at phase 0 at frame 0, as Tone makes it)
// to one channel over [from, to): its amplitude, its phase and what is left besides it.
struct Fit {
  double amplitude, phase, residualDb;
};
Fit FitTone(const std::vector<int16_t>& s, int channel, uint32_t rate, double hz, size_t from,
            size_t to) {
  double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
  for (size_t i = from; i < to; ++i) {
    const double w = 2 * M_PI * hz * static_cast<double>(i) / rate;
    const double si = std::sin(w), co = std::cos(w), y = s[2 * i + channel];
    ss += si * si, sc += si * co, cc += co * co, ys += y * si, yc += y * co;
  }
  const double det = ss * cc - sc * sc;
  const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
  double signal = 0, residual = 0;
  for (size_t i = from; i < to; ++i) {
    const double w = 2 * M_PI * hz * static_cast<double>(i) / rate;
    const double fit = a * std::sin(w) + b * std::cos(w);
    signal += fit * fit;
    residual += (s[2 * i + channel] - fit) * (s[2 * i + channel] - fit);
  }
  return {std::hypot(a, b), std::atan2(b, a), 10 * std::log10(residual / signal)};
}

class ResamplerTest : public ::testing::TestWithParam<Rates> {};

TEST_P(ResamplerTest, APassBandToneComesOutAtItsLevelInTimeAndClean) {
  const Rates r = GetParam();
  const double hz = 0.3 * std::min(r.in, r.out);  // 60% of the lower Nyquist frequency
  const std::vector<int16_t> out = Convert(r, Tone(r.in, hz, 20000, r.in));
  ASSERT_GT(out.size() / 2, r.out * 9 / 10);
  const size_t from = r.out / 10, to = out.size() / 2 - r.out / 10;
  for (int channel = 0; channel < 2; ++channel) {
    const Fit f = FitTone(out, channel, r.out, hz, from, to);
    EXPECT_NEAR(20 * std::log10(f.amplitude / 20000), 0.0, 0.05) << "level, channel " << channel;
    // Sine on the left, cosine on the right: no delay moves either.
    const double want = channel == 0 ? 0.0 : M_PI / 2;
    EXPECT_NEAR(std::remainder(f.phase - want, 2 * M_PI), 0.0, 0.002) << "delayed";
    EXPECT_LT(f.residualDb, -75.0) << "images, aliases or noise";
  }
}

class FallingRate : public ::testing::TestWithParam<Rates> {};

TEST_P(FallingRate, AToneAboveTheNewNyquistFrequencyIsStopped) {
  const Rates r = GetParam();
  // Between the output's Nyquist frequency and the input's.
  const double hz = 0.54 * r.out;
  const std::vector<int16_t> out = Convert(r, Tone(r.in, hz, 20000, r.in));
  double power = 0;
  const size_t from = r.out / 10, to = out.size() / 2 - r.out / 10;
  for (size_t i = from; i < to; ++i) power += double{out[2 * i]} * out[2 * i];
  const double rms = std::sqrt(power / static_cast<double>(to - from));
  EXPECT_LT(20 * std::log10(std::max(rms, 1e-9) / (20000 / std::sqrt(2.0))), -70.0);
}

TEST_P(ResamplerTest, TheSameFramesHoweverAskedAndAfterItsStateIsPutBack) {
  const Rates r = GetParam();
  std::vector<int16_t> in(2 * size_t{r.in} / 4);
  for (size_t i = 0; i < in.size(); ++i)
    in[i] = static_cast<int16_t>((static_cast<int64_t>(i) * 7919 % 40000) - 20000);
  const std::vector<int16_t> whole = Convert(r, in);

  // Asked for in runs of odd lengths, as a mixer asks: the input it needs, then the outputs.
  Resampler rs(r.in, r.out);
  std::vector<int16_t> pieces;
  size_t pushed = 0;
  Resampler::State saved;
  size_t savedAt = 0, savedPushed = 0;
  int16_t frame[2];
  for (uint64_t run = 1; pushed < in.size() / 2; run = run * 3 % 257 + 1) {
    uint64_t need = rs.InputNeeded(run);
    while (need-- > 0 && pushed < in.size() / 2) {
      while (rs.Ready() > 0) {
        rs.Produce(frame);
        pieces.insert(pieces.end(), frame, frame + 2);
      }
      rs.Push(&in[2 * pushed++]);
    }
    while (rs.Ready() > 0) {
      rs.Produce(frame);
      pieces.insert(pieces.end(), frame, frame + 2);
    }
    if (savedAt == 0 && pieces.size() > whole.size() / 2) {
      saved = rs.GetState();
      savedAt = pieces.size();
      savedPushed = pushed;
    }
  }
  ASSERT_EQ(pieces.size(), whole.size());
  EXPECT_EQ(pieces, whole);

  ASSERT_GT(savedAt, 0u);
  rs.SetState(saved);
  std::vector<int16_t> again(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(savedAt));
  for (size_t i = savedPushed; i < in.size() / 2; ++i) {
    while (rs.Ready() > 0) {
      rs.Produce(frame);
      again.insert(again.end(), frame, frame + 2);
    }
    rs.Push(&in[2 * i]);
  }
  while (rs.Ready() > 0) {
    rs.Produce(frame);
    again.insert(again.end(), frame, frame + 2);
  }
  EXPECT_EQ(again, whole);
}

// Where the input falls silent the resampler gives silence without computing it, once its
// whole window is silent: every output is what the full computation gives (the same
// resampler with its count of silent frames cleared before each output), at each gap length
// around the window's, single frames and one channel alone included.
TEST_P(ResamplerTest, SilenceAndWhatBordersItAreWhatTheFullComputationGives) {
  const Rates r = GetParam();
  const uint32_t taps = Resampler(r.in, r.out).Taps();
  std::vector<int16_t> in;
  const std::vector<uint32_t> gaps = {1, taps - 2, taps - 1, taps, taps + 1, 3 * taps};
  for (size_t g = 0; g < gaps.size(); ++g) {
    // A burst (a single frame, or a run on one channel only), then the gap.
    const size_t burst = g % 2 == 0 ? 1 : 5;
    for (size_t i = 0; i < burst; ++i) {
      in.push_back(static_cast<int16_t>(g % 3 == 1 ? 0 : 20000 - 3000 * static_cast<int>(i)));
      in.push_back(static_cast<int16_t>(-12000 + 2000 * static_cast<int>(i)));
    }
    in.insert(in.end(), 2 * size_t{gaps[g]}, int16_t{0});
  }
  Resampler fast(r.in, r.out), full(r.in, r.out);
  size_t silentOutputs = 0, outputs = 0;
  auto drain = [&] {
    int16_t a[2], b[2];
    while (fast.Ready() > 0) {
      ASSERT_GT(full.Ready(), 0u);
      Resampler::State state = full.GetState();
      state.silent = 0;
      full.SetState(state);
      fast.Produce(a);
      full.Produce(b);
      ASSERT_EQ(a[0], b[0]) << "output " << outputs;
      ASSERT_EQ(a[1], b[1]) << "output " << outputs;
      if (fast.GetState().silent >= taps) ++silentOutputs;
      ++outputs;
    }
  };
  for (size_t i = 0; i < in.size() / 2; ++i) {
    drain();
    fast.Push(&in[2 * i]);
    full.Push(&in[2 * i]);
  }
  drain();
  // The shortcut was taken, so the comparison above covered it.
  EXPECT_GT(silentOutputs, 0u);
}

INSTANTIATE_TEST_SUITE_P(Pairs, ResamplerTest, ::testing::ValuesIn(kRates),
                         [](const auto& p) { return std::string(p.param.name); });
INSTANTIATE_TEST_SUITE_P(Pairs, FallingRate, ::testing::ValuesIn(kFalling),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace chv

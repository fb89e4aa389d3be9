// The stream's buffers: which rule makes each, the draws it takes and in which order, the
// 16-bit arithmetic of levels, pans, pauses and loops, and the cuts of excerpts and grains.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "tests/support/engine_fixture.h"

namespace chv::test {
namespace {

// The generator's sequence from any state: predicts the draws the engine is about to make.
struct Sequence {
  uint32_t state;
  int Next() {
    state = state * 22695477u + 1u;
    return static_cast<int>((state >> 16) & 0x7FFF);
  }
  int Percent() { return Next() * 100 / 32768; }
  int Coin() { return Next() * 2 / 32768; }
};

class SynthTest : public EngineTest {
 protected:
  // A sound of the given rules over one 8-bit sample (a square wave of period 20 bytes).
  void Start(std::vector<TRule> rules, std::vector<uint8_t> sample = Wave8(4000),
             int16_t tempo = 50) {
    settings.Tempo = tempo;
    ChvFile f = SimpleSound();
    f.rules = std::move(rules);
    f.samples = {std::move(sample)};
    ASSERT_TRUE(Load(f)) << (boxes.shown.empty() ? "" : boxes.shown[0].text);
    engine.bnplay();
    ASSERT_TRUE(engine.Playing());
  }
  // Draws made since the generator was at `state`.
  int DrawsSince(uint32_t state) const {
    Sequence seq{state};
    for (int n = 0; n < 100000; ++n, seq.Next())
      if (seq.state == random.State()) return n;
    return -1;
  }
  // The slot that the next finished buffer refills.
  int next_ = 0;
  int RefillOne() {
    const int slot = next_;
    PlayBuffers(1);
    next_ = (next_ + 1) % kSlots;
    return slot;
  }
};

TRule Self(int16_t sample = 0) {
  return PlainRule(sample);
}

TEST_F(SynthTest, FirstBufferOfEachPlaybackIsRuleZeroWithoutADraw) {
  TRule first = Self();
  first.nextA = 1;  // rule 0 leads to rule 1 for good
  TRule second = Self();
  second.nextA = 1;
  second.loopsFixed = 2;  // tells the buffers of rule 1 apart
  settings.Tempo = 50;
  ChvFile f = SimpleSound();
  f.rules = {first, second};
  ASSERT_TRUE(Load(f));
  const uint32_t seeded = random.State();
  engine.bnplay();
  // Three transition draws, for slots 1..3; slot 0 took none.
  EXPECT_EQ(DrawsSince(seeded), 3);
  EXPECT_EQ(engine.Stream().dataHdr[0].dwLoops, 0u);
  for (int s = 1; s < kSlots; ++s) EXPECT_EQ(engine.Stream().dataHdr[s].dwLoops, 2u) << s;
  engine.bnstop();
  DrainMessages();
  engine.bnplay();
  EXPECT_EQ(engine.Stream().dataHdr[0].dwLoops, 0u);
}

struct Band {
  const char* name;
  int16_t pctA, pctB;
};

void PrintTo(const Band& c, std::ostream* os) {
  *os << c.name;
}

class Transitions : public SynthTest, public ::testing::WithParamInterface<Band> {};

TEST_P(Transitions, FollowThePercentBands) {
  const Band& band = GetParam();
  TRule hub = Self();
  hub.nextA = 1;
  hub.nextB = 2;
  hub.nextC = 3;
  hub.pctA = band.pctA;
  hub.pctB = band.pctB;
  Start({hub, Self(), Self(), Self()});
  for (auto* r : {&Sound().rules[1], &Sound().rules[2], &Sound().rules[3]}) r->nextA = 0;
  int seen[4] = {};
  for (int i = 0; i < 3000; ++i) {
    const bool fromHub = engine.Stream().curRule == 0;
    const int p = Sequence{random.State()}.Percent();
    RefillOne();
    if (!fromHub) continue;
    // p and the bands are small: plain arithmetic, no 16-bit wrap.
    const int expected = p < band.pctA ? 1 : p - band.pctA <= band.pctB ? 2 : 3;
    ASSERT_EQ(engine.Stream().curRule, expected) << "p " << p;
    ++seen[engine.Stream().curRule];
  }
  if (band.pctA == 100) {
    EXPECT_EQ(seen[2] + seen[3], 0);
  }
  if (band.pctA + band.pctB >= 99) {
    EXPECT_EQ(seen[3], 0);
  }
  if (band.pctA == 0 && band.pctB == 0) {
    EXPECT_GT(seen[2], 0);  // a draw of 0 still picks B, about one time in a hundred
    EXPECT_LT(seen[2], seen[3] / 20);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Transitions,
                         ::testing::Values(Band{"AlwaysA", 100, 0}, Band{"ZeroBandsStillB", 0, 0},
                                           Band{"AOrBNeverC", 60, 39}, Band{"AllThree", 30, 20},
                                           Band{"NegativeA", -5, 50}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SynthTest, ExitOnCountLeavesByNextCWithoutADraw) {
  TRule gate = Self();
  gate.exitOnCount = 1;
  gate.nextA = 0;
  gate.nextC = 1;
  TRule out = Self();
  out.nextA = 1;
  out.loopsFixed = 3;
  Start({gate, out});
  // repeatCount is 0: slot 1 goes to rule 1 with no draw; slots 2 and 3 draw once each.
  EXPECT_EQ(engine.Stream().dataHdr[1].dwLoops, 3u);
  const uint32_t before = random.State();
  Stream().curRule = 0;
  Stream().repeatCount = 0;
  RefillOne();
  EXPECT_EQ(engine.Stream().curRule, 1);
  EXPECT_EQ(DrawsSince(before), 0);
}

TEST_F(SynthTest, RepeatCounterReloadsAndNeverRestsAtZero) {
  TRule r = Self();
  r.countDown = 1;
  r.countSet = 5;
  Start({r});
  // After the four buffers of the start: 0 -> 5 -> 4 -> 3 -> 2.
  EXPECT_EQ(engine.Stream().repeatCount, 2);
  std::vector<int16_t> counts;
  for (int i = 0; i < 8; ++i) {
    RefillOne();
    counts.push_back(engine.Stream().repeatCount);
  }
  EXPECT_EQ(counts, (std::vector<int16_t>{1, 5, 4, 3, 2, 1, 5, 4}));
}

TEST_F(SynthTest, RepeatCounterReloadAddsTheTempoShare) {
  TRule r = Self();
  r.countSet = 3;
  r.countTempo = 110;  // 110 / (50 + 5) = 2
  Start({r});
  EXPECT_EQ(engine.Stream().repeatCount, 5);
}

struct LevelCase {
  const char* name;
  int16_t setLevel, levelScale;
  int16_t slotLevel;  // slot 0's, after its buffer
  int16_t curLevel;   // after the four buffers of the start
};

void PrintTo(const LevelCase& c, std::ostream* os) {
  *os << c.name;
}

class LevelRules : public SynthTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelRules, UseSixteenBitArithmeticWithoutClampingSetLevel) {
  const LevelCase& c = GetParam();
  TRule r = Self();
  r.setLevel = c.setLevel;
  r.levelScale = c.levelScale;
  Start({r});
  EXPECT_EQ(engine.Stream().slotLevel[0], c.slotLevel);
  EXPECT_EQ(engine.Stream().curLevel, c.curLevel);
}

INSTANTIATE_TEST_SUITE_P(Table, LevelRules,
                         ::testing::Values(LevelCase{"SetNotClamped", 150, 0, 150, 150},
                                           LevelCase{"Scaled", 0, 50, 50, 6},  // 100, 50, 25, 12, 6
                                           LevelCase{"SetThenScaled", 80, 50, 40, 40},
                                           // 100 * 400 wraps to -25536: -255, clamped to 0.
                                           LevelCase{"ProductWrapsThenClamps", 0, 400, 0, 0},
                                           LevelCase{"ClampedTo100", 0, 130, 100, 100},
                                           LevelCase{"Untouched", 0, 0, -1, 100}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SynthTest, DrawsComeInStepOrderWithTheValuesOfTheirSteps) {
  TRule r = Self();
  r.levelPct = 100;
  r.levelMax = 30;
  r.panPct = 100;
  r.panMax = 40;
  r.pausePct = 100;
  r.pauseMax = 3000;
  r.loopsPct = 100;
  r.loopsMax = 6;
  r.excerpt = 1;
  Start({r}, Wave8(6000), 50);
  engine.bnstop();
  DrainMessages();
  next_ = 0;

  // The second playback's refill of slot 0, nine draws in this order: transition, level
  // (+coin), pan (+coin), excerpt start and end, pause, loops. The values follow from the seed
  // (0x5678, the clock's low 16 bits) and the 70 draws before; worked out by hand from the
  // generator's formula and the 16-bit rules (3000 * (100 - p) wraps before the division).
  engine.bnplay();
  const uint32_t before = random.State();
  RefillOne();
  EXPECT_EQ(DrawsSince(before), 9);
  EXPECT_EQ(engine.Stream().slotLevel[0], 56);
  EXPECT_EQ(engine.Stream().curLevel, 56);
  EXPECT_EQ(engine.Stream().slotPan[0], 16);
  EXPECT_EQ(engine.Stream().slotPause[0], 228);
  EXPECT_EQ(engine.Stream().dataHdr[0].dwLoops, 4u);
}

TEST_F(SynthTest, FailedPercentDrawsTakeNoCoin) {
  TRule r = Self();
  r.levelPct = 2;  // succeed only on draws of 0 or 1
  r.levelMax = 30;
  r.panPct = 2;
  r.panMax = 40;
  Start({r});
  int hits = 0;
  for (int i = 0; i < 2000; ++i) {
    const uint32_t before = random.State();
    Sequence seq{before};
    seq.Percent();  // transition
    const bool levelHit = seq.Percent() < 2;
    if (levelHit) seq.Coin();
    const bool panHit = seq.Percent() < 2;
    RefillOne();
    ASSERT_EQ(DrawsSince(before), 3 + levelHit + panHit) << i;
    hits += levelHit + panHit;
  }
  EXPECT_GT(hits, 0);
}

struct BoostCase {
  int16_t tempo, boostTempo, boost;
};

void PrintTo(const BoostCase& c, std::ostream* os) {
  *os << "Tempo " << c.tempo << ", boostTempo " << c.boostTempo;
}

class Boost : public SynthTest, public ::testing::WithParamInterface<BoostCase> {};

TEST_P(Boost, FollowsTempo) {
  TRule r = Self();
  r.boostTempo = GetParam().boostTempo;
  Start({r}, Wave8(4000), GetParam().tempo);
  for (int s = 0; s < kSlots; ++s) EXPECT_EQ(engine.Stream().slotBoost[s], GetParam().boost) << s;
}

INSTANTIATE_TEST_SUITE_P(Table, Boost,
                         ::testing::Values(BoostCase{0, 30, 0}, BoostCase{50, 30, 15},
                                           BoostCase{127, 30, 38},  // 3810 / 100
                                           BoostCase{100, -30, -30},
                                           BoostCase{127, 300, -274}),  // 38100 wraps to -27436
                         [](const auto& p) {
                           return "Tempo" + std::to_string(p.param.tempo) + "Boost" +
                                  std::to_string(p.index);
                         });

struct TempoCase {
  int16_t tempo;
  int16_t pause;   // slot 0's pause, ms: 510 / (tempo + 1)
  uint32_t loops;  // 275 / (tempo + 5)
  bool pauseQueued;
};

void PrintTo(const TempoCase& c, std::ostream* os) {
  *os << "Tempo " << c.tempo;
}

class TempoScaling : public SynthTest, public ::testing::WithParamInterface<TempoCase> {};

TEST_P(TempoScaling, OfPausesAndLoops) {
  const TempoCase& c = GetParam();
  TRule r = Self();
  r.pauseTempo = 510;
  r.loopsTempo = 275;
  Start({r}, Wave8(4000), c.tempo);
  EXPECT_EQ(engine.Stream().slotPause[0], c.pause);
  EXPECT_EQ(engine.Stream().dataHdr[0].dwLoops, c.loops);
  EXPECT_TRUE(engine.Stream().dataHdr[0].dwFlags & WHDR_BEGINLOOP);
  EXPECT_EQ((engine.Stream().pauseHdr[0].dwFlags & WHDR_INQUEUE) != 0, c.pauseQueued);
  if (c.pauseQueued) {
    EXPECT_EQ(engine.Stream().pauseHdr[0].dwBufferLength, static_cast<uint32_t>(c.pause) * 11);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, TempoScaling,
                         ::testing::Values(TempoCase{50, 10, 5, false}, TempoCase{0, 510, 55, true},
                                           TempoCase{4, 102, 30, true}),
                         [](const auto& p) { return "Tempo" + std::to_string(p.param.tempo); });

struct PauseCase {
  const char* name;
  int16_t ms;
  bool queued;
  uint32_t length;
  uint32_t loops;
  bool marks;
};

void PrintTo(const PauseCase& c, std::ostream* os) {
  *os << c.name;
}

class PauseLengths : public SynthTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseLengths, AreQueuedAboveFiftyMsAndLoopWholeSeconds) {
  const PauseCase& c = GetParam();
  TRule r = Self();
  r.pauseTempo = c.ms;  // at Tempo 0 the pause is pauseTempo / 1
  Start({r}, Wave8(4000), 0);
  const WAVEHDR& p = engine.Stream().pauseHdr[0];
  EXPECT_EQ((p.dwFlags & WHDR_INQUEUE) != 0, c.queued);
  if (c.queued) {
    EXPECT_EQ(p.dwBufferLength, c.length);
    EXPECT_EQ(p.dwLoops, c.loops);
    EXPECT_EQ((p.dwFlags & WHDR_BEGINLOOP) != 0, c.marks);
  }
  // Slot 3's pause is queued only when slot 0 is refilled.
  EXPECT_FALSE(engine.Stream().pauseHdr[3].dwFlags & WHDR_INQUEUE);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PauseLengths,
    ::testing::Values(PauseCase{"FiftyIsNotPlayed", 50, false, 0, 0, false},
                      PauseCase{"FiftyOne", 51, true, 561, 1, false},
                      PauseCase{"JustUnderASecond", 999, true, 10989, 1, false},
                      PauseCase{"OneSecond", 1000, true, 11025, 1, false},
                      PauseCase{"TwoAndAHalfSecondsLoopTwice", 2500, true, 11025, 2, true},
                      PauseCase{"Negative", -300, false, 0, 0, false}),
    [](const auto& p) { return std::string(p.param.name); });

struct LoopCase {
  const char* name;
  int16_t loopsTempo, loopsFixed;
  uint32_t loops;
  bool marks;
};

void PrintTo(const LoopCase& c, std::ostream* os) {
  *os << c.name;
}

class LoopCounts : public SynthTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopCounts, OfOneOrLessPlayOnce) {
  const LoopCase& c = GetParam();
  TRule r = Self();
  r.loopsTempo = c.loopsTempo;
  r.loopsFixed = c.loopsFixed;
  Start({r});
  EXPECT_EQ(engine.Stream().dataHdr[0].dwLoops, c.loops);
  EXPECT_EQ((engine.Stream().dataHdr[0].dwFlags & WHDR_BEGINLOOP) != 0, c.marks);
}

INSTANTIATE_TEST_SUITE_P(Table, LoopCounts,
                         ::testing::Values(LoopCase{"TempoShareOfOne", 55, 0, 1, false},  // 55 / 55
                                           LoopCase{"FixedOneAddsNothing", 0, 1, 0, false},
                                           LoopCase{"FixedTwo", 0, 2, 2, true},
                                           LoopCase{"TempoAndFixedAdd", 110, 3, 5, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SynthTest, NegativeLoopCountPlaysOnce) {
  TRule r = Self();
  r.loopsPct = 100;
  r.loopsMax = -20;
  Start({r});
  EXPECT_FALSE(engine.Stream().dataHdr[0].dwFlags & WHDR_BEGINLOOP);
  PlayBuffers(8);  // and the stream goes on
  EXPECT_TRUE(engine.Playing());
}

TEST_F(SynthTest, WholeSampleLeavesOutItsLastByte) {
  Start({Self()}, Wave8(1000));
  EXPECT_EQ(engine.Stream().dataHdr[0].lpData, engine.Sound().sampleData[0].get());
  EXPECT_EQ(engine.Stream().dataHdr[0].dwBufferLength, 999u);
}

// Where the excerpt in a slot's buffer was cut from: the offset in the sample of its bytes
// before the final midpoint byte, or -1 when they are no run of the sample.
int ExcerptStart(const std::vector<uint8_t>& sample, const WAVEHDR& h) {
  const auto* body = reinterpret_cast<const uint8_t*>(h.lpData);
  const auto at = std::search(sample.begin(), sample.end(), body, body + h.dwBufferLength - 1);
  return at == sample.end() ? -1 : static_cast<int>(at - sample.begin());
}

TEST_F(SynthTest, ExcerptsStartAtAnUpwardCrossingAndEndOnAMidpointByte) {
  TRule r = Self();
  r.excerpt = 1;
  std::vector<uint8_t> sample(9000);
  for (size_t i = 0; i < sample.size(); ++i)
    sample[i] = static_cast<uint8_t>(128 + 90 * std::sin(static_cast<double>(i) * 0.37));
  Start({r}, sample);
  for (int i = 0; i < 200; ++i) {
    const int slot = RefillOne();
    const WAVEHDR& h = engine.Stream().dataHdr[slot];
    ASSERT_EQ(h.lpData, engine.Sound().mixBuf[slot].get());  // a copy, not the sample itself
    ASSERT_GE(h.dwBufferLength, 2204u);
    EXPECT_EQ(h.lpData[h.dwBufferLength - 1], 0x80);
    const int start = ExcerptStart(sample, h);
    ASSERT_GE(start, 1);
    ASSERT_LE(start + h.dwBufferLength, sample.size() + 1);
    if (start < static_cast<int>(sample.size()) - 2203) {
      EXPECT_GT(sample[start], 0x80);
      EXPECT_LE(sample[start - 1], 0x80);
    }
  }
}

// Cutting excerpts never writes into the loaded sample: after many of them it is as loaded,
// up to and including the spare byte behind it.
TEST_F(SynthTest, ExcerptsLeaveTheLoadedSampleAsItWas) {
  TRule r = Self();
  r.excerpt = 1;
  std::vector<uint8_t> sample(6000);
  for (size_t i = 0; i < sample.size(); ++i)
    sample[i] = static_cast<uint8_t>(128 + 100 * std::sin(static_cast<double>(i) * 0.11) +
                                     20 * std::sin(static_cast<double>(i) * 1.7));
  Start({r}, sample);
  const std::vector<uint8_t> loaded(engine.Sound().sampleData[0].get(),
                                    engine.Sound().sampleData[0].get() + sample.size() + 1);
  ASSERT_EQ(loaded.back(), 0);
  for (int i = 0; i < 10000; ++i) RefillOne();
  const std::vector<uint8_t> after(engine.Sound().sampleData[0].get(),
                                   engine.Sound().sampleData[0].get() + sample.size() + 1);
  EXPECT_EQ(after, loaded);
}

TEST_F(SynthTest, ExcerptWithoutAnEndCrossingEndsOnAMidpointBytePastTheSample) {
  TRule r = Self();
  r.excerpt = 1;
  // No upward crossing anywhere after the first few bytes (every byte below the midpoint, in
  // no repeating order), and the sample fills its buffer.
  std::vector<uint8_t> sample(kSampleCapacity);
  Sequence noise{1};
  for (uint8_t& b : sample) b = static_cast<uint8_t>(0x10 + noise.Next() % 0x60);
  sample[1] = 0xC0;
  Start({r}, sample);
  for (int i = 0; i < 40; ++i) {
    const int slot = RefillOne();
    const WAVEHDR& h = engine.Stream().dataHdr[slot];
    const int start = ExcerptStart(sample, h);
    ASSERT_GE(start, 1);
    // Everything from the start to the sample's end, then the midpoint byte.
    EXPECT_EQ(start + h.dwBufferLength, kSampleCapacity + 1);
    EXPECT_EQ(h.lpData[h.dwBufferLength - 1], 0x80);
  }
}

TEST_F(SynthTest, GrainsRunFromUpwardToDownwardCrossings) {
  TRule r = Self();
  r.grainLen = 1;
  // Period 20: ten bytes above the midpoint, ten below. Each grain starts on the first high
  // byte, copies 200 bytes (ten periods) and then the ten high bytes before the next fall:
  // 210 bytes, so five grains make 1,050 bytes for a target of 1,000.
  Start({r}, Wave8(4000, 20));
  for (int i = 0; i < 20; ++i) {
    const int slot = RefillOne();
    const WAVEHDR& h = engine.Stream().dataHdr[slot];
    ASSERT_EQ(h.lpData, engine.Sound().mixBuf[slot].get());
    ASSERT_EQ(h.dwBufferLength, 1050u);
    for (uint32_t k = 0; k < h.dwBufferLength; ++k)
      ASSERT_EQ(h.lpData[k], (k % 210) % 20 < 10 ? 0xA0 : 0x60) << k;
  }
}

TEST_F(SynthTest, GrainsStayInsideTheSampleAndTheGrainBuffer) {
  TRule r = Self();
  r.grainLen = 16;
  // Crossings only at the very start: most grain starts find none and run off the end.
  std::vector<uint8_t> sample(600, 0x60);
  for (int i = 0; i < 100; ++i) sample[i] = (i % 20) < 10 ? 0xA0 : 0x60;
  Start({r}, sample);
  for (int i = 0; i < 40; ++i) {
    const int slot = RefillOne();
    const WAVEHDR& h = engine.Stream().dataHdr[slot];
    ASSERT_GE(h.dwBufferLength, 16000u);
    ASSERT_LE(h.dwBufferLength, kSampleCapacity);
    for (uint32_t k = 0; k < h.dwBufferLength; ++k) {
      const uint8_t b = h.lpData[k];
      ASSERT_TRUE(b == 0xA0 || b == 0x60 || b == 0x80) << k;
    }
  }
}

}  // namespace
}  // namespace chv::test

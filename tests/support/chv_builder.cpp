/*
 * Makes sound files in memory: the wave and tone generators produce sample bytes, Sound joins them
 * with rules and a format body, and WriteChv turns the result into file bytes. A ChvFile stays
 * editable after Sound returns, so the fixtures change a rule, a sample or the version first and
 * write last. Rules name samples and other rules by index, so a fixture that appends a rule
 * playing sample 1 has to append that sample too.
 */
#include "tests/support/chv_builder.h"

#include <algorithm>
#include <cmath>

namespace chv::test {

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

TRule PlainRule(int16_t sampleNo) {
  return {.sampleNo = sampleNo, .pctA = 100};
}

// Starts on the high half, so the first upward crossing comes one period in: with 20, bytes 0 to 9
// are 0xA0, 10 to 19 are 0x60, and byte 20 crosses upward. The period must be at least 2, because
// half of 1 rounds to 0 and leaves no high bytes.
std::vector<uint8_t> Wave8(size_t len, size_t period) {
  std::vector<uint8_t> s(len);
  for (size_t i = 0; i < len; ++i) s[i] = (i % period) < period / 2 ? 0xA0 : 0x60;
  return s;
}

// Keep amplitude times envelope within 127: the peak is then 128 + 127 = 255, while 128 would
// round to 256 and wrap to 0 in the cast. An envelope of 0 gives exactly 128, which is silence.
std::vector<uint8_t> Tone8(size_t len, double hz, double amplitude, uint32_t rate,
                           const Envelope& envelope) {
  std::vector<uint8_t> s(len);
  for (size_t i = 0; i < len; ++i) {
    const double v =
        amplitude * envelope(i) * std::sin(2 * kPi * hz * static_cast<double>(i) / rate);
    s[i] = static_cast<uint8_t>(std::lround(128 + v));
  }
  return s;
}

Envelope Bursts(size_t len, size_t burst) {
  // Falling back to len keeps the divisor in the lambda nonzero when burst is 0. With a burst of
  // 160, byte 80 gives sin(π/2) = 1, and bytes 160 to 319 fall in an odd stretch and give 0.
  const size_t swell = burst ? burst : len;
  return [burst, swell](size_t i) {
    const bool on = burst == 0 || (i / burst) % 2 == 0;
    return on ? std::sin(kPi * static_cast<double>(i % swell) / static_cast<double>(swell)) : 0.0;
  };
}

// The smallest of full level, rise and fall wins, so both end bytes are 0. With len 1102 and fade
// 50, bytes 25 and 1076 both give 0.5. The index must stay below len, since len - 1 - i is
// unsigned.
Envelope Fades(size_t len, double fade) {
  return [len, fade](size_t i) {
    return std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(len - 1 - i) / fade});
  };
}

ChvFile Sound(uint16_t channels, uint32_t rate, uint16_t bits, std::vector<TRule> rules,
              std::vector<std::vector<uint8_t>> samples) {
  ChvFile f;
  f.rules = std::move(rules);
  f.samples = std::move(samples);
  f.fmtBody = MakeFmtBody(channels, rate, bits);
  // The format comes from a round trip through the writer and the parser, so fmtBody has to be set
  // before this. Only the format is taken back; the rules and samples stay as the caller gave
  // them, and a later change to fmtBody does not update it.
  ChvFile parsed;
  ChvFault fault;
  ParseChv(WriteChv(f), parsed, fault);
  f.format = parsed.format;
  return f;
}

ChvFile SimpleSound(size_t sampleBytes) {
  return Sound(1, 11025, 8, {PlainRule()}, {Wave8(sampleBytes)});
}

std::vector<uint8_t> Bytes(const ChvFile& file) {
  return WriteChv(file);
}

// Rule 0 repeats itself at 70 and goes to rule 1 at 20, which leaves 10 of 100 for rule 2. Rules 1
// and 2 share the hum and lead back to rule 0. The chirp's 1600 bytes hold five swells of 160
// bytes, each with a silence after it.
ChvFile ChirpSound() {
  const TRule chirp{.sampleNo = 0,
                    .nextA = 0,
                    .pctA = 70,
                    .nextB = 1,
                    .pctB = 20,
                    .nextC = 2,
                    .pauseTempo = 25000,
                    .levelPct = 60,
                    .levelMax = 25,
                    .panPct = 80,
                    .panMax = 40,
                    .loopsPct = 30,
                    .loopsMax = 3};
  const TRule hum{.sampleNo = 1, .pctA = 100, .levelScale = 90, .pauseTempo = 8000, .excerpt = 1};
  const TRule grains{.sampleNo = 1, .pctA = 100, .setLevel = 60, .boostTempo = 10, .grainLen = 3};
  ChvFile f = Sound(1, 11025, 8, {chirp, hum, grains},
                    {Tone8(1600, 4500, 90, 11025, Bursts(1600, 160)),
                     Tone8(9000, 220, 50, 11025, Bursts(9000, 0))});
  f.hasVers = true;
  f.version = 1;
  return f;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> SeedFiles() {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
  seeds.emplace_back("chirp.chv", WriteChv(ChirpSound()));
  seeds.emplace_back("simple.chv", WriteChv(SimpleSound()));

  ChvFile loops = SimpleSound(3000);
  // Assigning a whole rule puts every field not named here back to its default.
  loops.rules[0] = {.pctA = 100,
                    .loopsFixed = 3,
                    .loopsTempo = 200,
                    .pausePct = 50,
                    .pauseMax = 2500,
                    .exitOnCount = 1,
                    .countDown = 1,
                    .countSet = 4};
  seeds.emplace_back("loops.chv", WriteChv(loops));

  // The 4000 bytes make 1000 frames here, at 2 channels of 2 bytes each.
  seeds.emplace_back("stereo16.chv", WriteChv(Sound(2, 22050, 16, {PlainRule()}, {Wave8(4000)})));

  ChvFile newer = SimpleSound();
  newer.hasVers = true;
  newer.version = 2;
  seeds.emplace_back("newer.chv", WriteChv(newer));
  return seeds;
}

// Every name begins with "kind-", which keeps these apart from the SeedFiles names when
// make_fixtures writes both lists into one folder.
std::vector<std::pair<std::string, std::vector<uint8_t>>> RuleKindFiles() {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  // A sound of one 6,000-byte sample played by `rule`; `more` adds to it.
  auto add = [&](const char* name, const TRule& rule,
                 const std::function<void(ChvFile&)>& more = {}) {
    ChvFile f = SimpleSound(6000);
    f.rules[0] = rule;
    // Runs once the rule is in place and before the file is written, so it can append rules and
    // samples or replace the sample bytes.
    if (more) more(f);
    files.emplace_back(name, WriteChv(f));
  };
  add("kind-excerpt.chv", {.pctA = 100, .excerpt = 1});
  add("kind-grains.chv", {.pctA = 100, .grainLen = 4});
  add("kind-level.chv", {.pctA = 100,
                         .levelScale = 95,
                         .levelPct = 70,
                         .levelMax = 30,
                         .setLevel = 80,
                         .boostTempo = 40});
  add("kind-pan.chv", {.pctA = 100, .panPct = 90, .panMax = 60});
  add("kind-pause.chv", {.pctA = 100, .pauseTempo = 30000, .pausePct = 60, .pauseMax = 1500});
  add("kind-loops.chv",
      {.pctA = 100, .loopsFixed = 3, .loopsTempo = 400, .loopsPct = 50, .loopsMax = 6});
  // The largest loop counts a rule can ask for: the device repeats the buffer for ages.
  add("kind-maximal-loops.chv",
      {.pctA = 100, .loopsFixed = 32767, .loopsTempo = 32767, .loopsPct = 100, .loopsMax = 32767});
  // A flat sample with a single crossing near its start: nearly every grain search finds
  // nothing and runs to the end.
  add("kind-flat-grains.chv", {.pctA = 100, .grainLen = 16}, [](ChvFile& f) {
    f.samples[0].assign(16000, 0x60);
    f.samples[0][2] = 0xA0;
  });
  add("kind-counter.chv",
      {.pctA = 100, .nextC = 1, .exitOnCount = 1, .countDown = 1, .countSet = 3, .countTempo = 200},
      [](ChvFile& f) {
        // The base sound has one rule and one sample, so both land at index 1, where nextC and
        // sampleNo point.
        f.rules.push_back(PlainRule(1));
        f.samples.push_back(Wave8(3000, 30));
      });
  add("kind-transitions.chv", {.nextA = 1, .pctA = 40, .nextB = 2, .pctB = 30, .nextC = 0},
      [](ChvFile& f) {
        // Rule k and sample k both land at index k, after the base sound's own. The samples are
        // 3000 and 3500 bytes long, so they differ in length.
        for (int16_t k = 1; k <= 2; ++k) {
          f.rules.push_back(PlainRule(k));
          f.samples.push_back(Wave8(2500 + 500 * static_cast<size_t>(k), 16));
        }
      });
  return files;
}

}  // namespace chv::test

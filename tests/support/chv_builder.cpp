#include "tests/support/chv_builder.h"

namespace chv::test {

TRule PlainRule(int16_t sampleNo) {
  TRule r;
  r.sampleNo = sampleNo;
  r.pctA = 100;
  return r;
}

std::vector<uint8_t> Wave8(size_t len, size_t period) {
  std::vector<uint8_t> s(len);
  for (size_t i = 0; i < len; ++i) s[i] = (i % period) < period / 2 ? 0xA0 : 0x60;
  return s;
}

ChvFile SimpleSound(size_t sampleBytes) {
  ChvFile f;
  f.rules = {PlainRule()};
  f.fmtBody = MakeFmtBody(1, 11025, 8);
  f.samples = {Wave8(sampleBytes)};
  ChvFault fault;
  ChvFile parsed;
  // Fill the parsed format the way the loader sees it.
  ParseChv(WriteChv(f), parsed, fault);
  f.format = parsed.format;
  return f;
}

std::vector<uint8_t> Bytes(const ChvFile& file) {
  return WriteChv(file);
}

}  // namespace chv::test

#include <cmath>

namespace chv::test {

namespace {
std::vector<uint8_t> Tone8(size_t len, double hz, double amp, uint32_t rate, size_t burst) {
  std::vector<uint8_t> s(len);
  constexpr double kPi = 3.14159265358979323846;
  for (size_t i = 0; i < len; ++i) {
    const bool on = burst == 0 || (i / burst) % 2 == 0;
    const double env = std::sin(kPi * static_cast<double>(i % (burst ? burst : len)) /
                                static_cast<double>(burst ? burst : len));
    const double v = on ? amp * env * std::sin(2 * kPi * hz * static_cast<double>(i) / rate) : 0;
    s[i] = static_cast<uint8_t>(std::lround(128 + v));
  }
  return s;
}

ChvFile WithFormat(ChvFile f, uint16_t channels, uint32_t rate, uint16_t bits) {
  f.fmtBody = MakeFmtBody(channels, rate, bits);
  ChvFile parsed;
  ChvFault fault;
  ParseChv(WriteChv(f), parsed, fault);
  f.format = parsed.format;
  return f;
}
}  // namespace

ChvFile ChirpSound() {
  ChvFile f;
  f.hasVers = true;
  f.version = 1;
  TRule chirp;
  chirp.sampleNo = 0;
  chirp.nextA = 0;
  chirp.pctA = 70;
  chirp.nextB = 1;
  chirp.pctB = 20;
  chirp.nextC = 2;
  chirp.pauseTempo = 25000;
  chirp.panPct = 80;
  chirp.panMax = 40;
  chirp.levelPct = 60;
  chirp.levelMax = 25;
  chirp.loopsPct = 30;
  chirp.loopsMax = 3;
  TRule hum;
  hum.sampleNo = 1;
  hum.excerpt = 1;
  hum.nextA = 0;
  hum.pctA = 100;
  hum.pauseTempo = 8000;
  hum.levelScale = 90;
  TRule grains;
  grains.sampleNo = 1;
  grains.grainLen = 3;
  grains.nextA = 0;
  grains.pctA = 100;
  grains.boostTempo = 10;
  grains.setLevel = 60;
  f.rules = {chirp, hum, grains};
  f.samples = {Tone8(1600, 4500, 90, 11025, 160), Tone8(9000, 220, 50, 11025, 0)};
  return WithFormat(f, 1, 11025, 8);
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> SeedFiles() {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
  seeds.emplace_back("chirp.chv", WriteChv(ChirpSound()));
  seeds.emplace_back("simple.chv", WriteChv(SimpleSound()));

  ChvFile loops = SimpleSound(3000);
  loops.rules[0].loopsFixed = 3;
  loops.rules[0].loopsTempo = 200;
  loops.rules[0].pausePct = 50;
  loops.rules[0].pauseMax = 2500;
  loops.rules[0].countDown = 1;
  loops.rules[0].countSet = 4;
  loops.rules[0].exitOnCount = 1;
  seeds.emplace_back("loops.chv", WriteChv(loops));

  ChvFile stereo = SimpleSound(4000);
  stereo = WithFormat(stereo, 2, 22050, 16);
  seeds.emplace_back("stereo16.chv", WriteChv(stereo));

  ChvFile newer = SimpleSound();
  newer.hasVers = true;
  newer.version = 2;
  seeds.emplace_back("newer.chv", WriteChv(newer));
  return seeds;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> RuleKindFiles() {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  auto add = [&](const char* name, auto edit) {
    ChvFile f = SimpleSound(6000);
    edit(f, f.rules[0]);
    files.emplace_back(name, WriteChv(f));
  };
  add("kind-excerpt.chv", [](ChvFile&, TRule& r) { r.excerpt = 1; });
  add("kind-grains.chv", [](ChvFile&, TRule& r) { r.grainLen = 4; });
  add("kind-level.chv", [](ChvFile&, TRule& r) {
    r.setLevel = 80;
    r.levelScale = 95;
    r.levelPct = 70;
    r.levelMax = 30;
    r.boostTempo = 40;
  });
  add("kind-pan.chv", [](ChvFile&, TRule& r) {
    r.panPct = 90;
    r.panMax = 60;
  });
  add("kind-pause.chv", [](ChvFile&, TRule& r) {
    r.pauseTempo = 30000;
    r.pausePct = 60;
    r.pauseMax = 1500;
  });
  add("kind-loops.chv", [](ChvFile&, TRule& r) {
    r.loopsTempo = 400;
    r.loopsFixed = 3;
    r.loopsPct = 50;
    r.loopsMax = 6;
  });
  // The largest loop counts a rule can ask for: the device repeats the buffer for ages.
  add("kind-maximal-loops.chv", [](ChvFile&, TRule& r) {
    r.loopsTempo = 32767;
    r.loopsFixed = 32767;
    r.loopsPct = 100;
    r.loopsMax = 32767;
  });
  // A flat sample with a single crossing near its start: nearly every grain search finds
  // nothing and runs to the end.
  add("kind-flat-grains.chv", [](ChvFile& f, TRule& r) {
    f.samples[0].assign(16000, 0x60);
    f.samples[0][2] = 0xA0;
    r.grainLen = 16;
  });
  add("kind-counter.chv", [](ChvFile& f, TRule& r) {
    r.countDown = 1;
    r.countSet = 3;
    r.countTempo = 200;
    r.exitOnCount = 1;
    r.nextC = 1;
    TRule other = PlainRule(1);
    other.nextA = 0;
    f.rules.push_back(other);
    f.samples.push_back(Wave8(3000, 30));
  });
  add("kind-transitions.chv", [](ChvFile& f, TRule& r) {
    r.nextA = 1;
    r.pctA = 40;
    r.nextB = 2;
    r.pctB = 30;
    r.nextC = 0;
    for (int16_t k = 1; k <= 2; ++k) {
      TRule next = PlainRule(k);
      next.nextA = 0;
      f.rules.push_back(next);
      f.samples.push_back(Wave8(2500 + 500 * static_cast<size_t>(k), 16));
    }
  });
  return files;
}

}  // namespace chv::test

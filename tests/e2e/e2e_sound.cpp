#include "tests/e2e/e2e_sound.h"

#include <algorithm>
#include <cmath>

#include "engine/chv_file.h"

namespace chv::test::e2e {

namespace {

// A steady tone with 5 ms fades at both ends, so that neither the sound nor a loop's turn
// clicks by itself: any click in a recording is the device's.
std::vector<uint8_t> Tone(double hz, double seconds, double amplitude) {
  const auto len = static_cast<size_t>(seconds * kE2eRate) + 1;  // the last byte is not played
  const double fade = 0.005 * kE2eRate;
  constexpr double kPi = 3.14159265358979323846;
  std::vector<uint8_t> s(len);
  for (size_t i = 0; i < len; ++i) {
    const double t = static_cast<double>(i);
    const double env = std::min({1.0, t / fade, static_cast<double>(len - 1 - i) / fade});
    s[i] = static_cast<uint8_t>(
        std::lround(128 + amplitude * env * std::sin(2 * kPi * hz * t / kE2eRate)));
  }
  return s;
}

// Milliseconds of pause at kE2eTempo: the rule's pauseTempo is divided by Tempo + 1.
int16_t PauseTempo(int ms) {
  return static_cast<int16_t>(ms * (kE2eTempo + 1));
}

}  // namespace

std::vector<uint8_t> E2eSoundFile() {
  ChvFile f;
  f.hasVers = true;
  f.version = 1;
  TRule looped;
  looped.sampleNo = 0;
  looped.nextA = 1;
  looped.pctA = 100;
  looped.loopsFixed = 3;
  looped.panPct = 100;
  looped.panMax = 40;
  looped.pauseTempo = PauseTempo(200);
  TRule levelled;
  levelled.sampleNo = 1;
  levelled.nextA = 2;
  levelled.pctA = 100;
  levelled.setLevel = 70;
  levelled.panPct = 100;
  levelled.panMax = 30;
  levelled.pauseTempo = PauseTempo(300);
  TRule longPause;
  longPause.sampleNo = 1;
  longPause.nextA = 0;
  longPause.pctA = 100;
  longPause.loopsFixed = 2;
  longPause.pauseTempo = PauseTempo(2000);
  f.rules = {looped, levelled, longPause};
  f.samples = {Tone(660, 0.2, 100), Tone(440, 0.4, 100)};
  f.fmtBody = MakeFmtBody(1, kE2eRate, 8);
  return WriteChv(f);
}

}  // namespace chv::test::e2e

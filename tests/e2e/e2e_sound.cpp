#include "tests/e2e/e2e_sound.h"

#include "engine/chv_file.h"
#include "tests/support/chv_builder.h"

namespace chv::test::e2e {

namespace {

// A steady tone with 5 ms fades at both ends, so that neither the sound nor a loop's turn
// clicks by itself: any click in a recording is the device's.
std::vector<uint8_t> Tone(double hz, double seconds, double amplitude) {
  const auto len = static_cast<size_t>(seconds * kE2eRate) + 1;  // the last byte is not played
  return Tone8(len, hz, amplitude, kE2eRate, Fades(len, 0.005 * kE2eRate));
}

// Milliseconds of pause at kE2eTempo: the rule's pauseTempo is divided by Tempo + 1.
int16_t PauseTempo(int ms) {
  return static_cast<int16_t>(ms * (kE2eTempo + 1));
}

}  // namespace

std::vector<uint8_t> E2eSoundFile() {
  const TRule looped{.sampleNo = 0,
                     .nextA = 1,
                     .pctA = 100,
                     .pauseTempo = PauseTempo(200),
                     .loopsFixed = 3,
                     .panPct = 100,
                     .panMax = 40};
  const TRule levelled{.sampleNo = 1,
                       .nextA = 2,
                       .pctA = 100,
                       .pauseTempo = PauseTempo(300),
                       .panPct = 100,
                       .panMax = 30,
                       .setLevel = 70};
  const TRule longPause{
      .sampleNo = 1, .nextA = 0, .pctA = 100, .pauseTempo = PauseTempo(2000), .loopsFixed = 2};
  ChvFile f = Sound(1, kE2eRate, 8, {looped, levelled, longPause},
                    {Tone(660, 0.2, 100), Tone(440, 0.4, 100)});
  f.hasVers = true;
  f.version = 1;
  return WriteChv(f);
}

}  // namespace chv::test::e2e

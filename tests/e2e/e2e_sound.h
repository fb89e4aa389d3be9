#pragma once
// The sound the end-to-end tests play: its stream is fixed by the seed, and every buffer is
// followed by a pause long enough that the device volume for the next one is in place before
// it starts, live as offline. Three rules in a fixed chain:
//   0: a 660 Hz tone of 200 ms played 3 times (one 600 ms stretch), random pan up to 40,
//      then 200 ms of silence;
//   1: a 440 Hz tone of 400 ms at level 70, random pan up to 30, then 300 ms;
//   2: the 440 Hz tone played twice, then 2 s of silence (the one-second pause buffer looped).
// 11,025 samples per second, 8 bits, mono. Pause lengths assume --tempo 10.
#include <cstdint>
#include <vector>

namespace chv::test::e2e {

inline constexpr uint32_t kE2eRate = 11025;
inline constexpr int kE2eTempo = 10;

std::vector<uint8_t> E2eSoundFile();

}  // namespace chv::test::e2e

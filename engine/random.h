#pragma once
// The program's one random generator: a 32-bit linear congruential generator whose draws are
// the bits 16..30 of the state. The sound synthesis and the play-time scheduler share it, so
// their draws interleave in the order they are made.
#include <cstdint>

namespace chv {

class Random {
 public:
  // Sets the state to a 16-bit seed.
  void srand(uint16_t seed) { state_ = seed; }
  // Next value, 0..32767.
  int rand() {
    state_ = state_ * 22695477u + 1u;
    return static_cast<int>((state_ >> 16) & 0x7FFF);
  }
  uint32_t State() const { return state_; }

 private:
  uint32_t state_ = 1;
};

}  // namespace chv

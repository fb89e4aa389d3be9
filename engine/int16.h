#pragma once
// The engine's arithmetic on rule values, levels and pans is signed 16-bit: a product is
// reduced to 16 bits (two's complement) before it is divided, and division truncates toward
// zero. These helpers make every such step explicit.
#include <cstdint>

namespace chv {

inline int16_t Wrap16(int32_t v) {
  return static_cast<int16_t>(static_cast<uint16_t>(v));
}
inline int16_t Add16(int32_t a, int32_t b) {
  return Wrap16(a + b);
}
inline int16_t Sub16(int32_t a, int32_t b) {
  return Wrap16(a - b);
}
inline int16_t Mul16(int32_t a, int32_t b) {
  return Wrap16(a * b);
}
// a / b with the quotient reduced to 16 bits (-32768 / -1 wraps to -32768). b must not be 0.
inline int16_t Div16(int16_t a, int16_t b) {
  return Wrap16(static_cast<int32_t>(a) / b);
}
// (a * b) / c, the product reduced to 16 bits first.
inline int16_t MulDiv16(int32_t a, int32_t b, int16_t c) {
  return Div16(Mul16(a, b), c);
}
inline int16_t Clamp16(int16_t v, int16_t lo, int16_t hi) {
  return v < lo ? lo : v > hi ? hi : v;
}

}  // namespace chv

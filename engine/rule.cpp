/*
 * Picks a rule's successor: with pctA 30, pctB 20, draws 30..50 give nextB.
 */
#include "engine/rule.h"

#include "engine/int16.h"

namespace chv {

int16_t NextForDraw(const TRule& r, int p) {
  if (p < r.pctA) return r.nextA;
  if (Sub16(p, r.pctA) <= r.pctB) return r.nextB;
  return r.nextC;
}

}  // namespace chv

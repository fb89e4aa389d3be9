/*
 * Pins the generator's output to known sequences for four seeds, then checks over 100000 draws
 * that values stay within 0 to 32767 and that equal seeds give equal sequences.
 */
#include "engine/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace chv {
namespace {

TEST(Random, FirstValuesOfKnownSeeds) {
  // Seed 1 starts at seed 0's second value: both rows contain 346, 130, 10982, 1090.
  const struct {
    uint16_t seed;
    std::vector<int> first;
  } cases[] = {
      {0, {0, 346, 130, 10982, 1090}},
      {1, {346, 130, 10982, 1090, 11656}},
      {12345, {15301, 24996, 10921, 23577, 19316}},
      {65535, {19674, 22826, 13739, 4027, 10529}},
  };
  for (const auto& c : cases) {
    Random r;
    r.srand(c.seed);
    std::vector<int> got;
    for (size_t i = 0; i < c.first.size(); ++i) got.push_back(r.rand());
    EXPECT_EQ(got, c.first) << c.seed;
  }
}

TEST(Random, ValuesStayInRangeAndReseedingRepeatsTheSequence) {
  Random a, b;
  a.srand(777);
  b.srand(777);
  for (int i = 0; i < 100000; ++i) {
    const int v = a.rand();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 32767);
    ASSERT_EQ(v, b.rand());
  }
}

}  // namespace
}  // namespace chv

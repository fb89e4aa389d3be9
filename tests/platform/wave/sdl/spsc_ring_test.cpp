#include "platform/wave/sdl/spsc_ring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

namespace chv {
namespace {

TEST(SpscRing, FillsToCapacityAndKeepsOrderAcrossTheWrap) {
  SpscRing<int, 4> ring;
  int out = 0;
  EXPECT_FALSE(ring.Pop(out));
  // Several rounds, so that the indices wrap the storage more than once.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(ring.Push(round * 10 + i));
    EXPECT_FALSE(ring.Push(99)) << "accepted a fifth value";
    EXPECT_EQ(ring.Size(), 4u);
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(ring.Pop(out));
      EXPECT_EQ(out, round * 10 + i);
    }
    EXPECT_FALSE(ring.Pop(out));
  }
}

// One thread pushes a counting sequence while another pops: every value arrives once, in
// order. A missing release/acquire pair or an index race shows as a gap or a repeat.
TEST(SpscRing, HandsEveryValueOverOnceBetweenTwoThreads) {
  constexpr uint64_t kCount = 2'000'000;
  SpscRing<uint64_t, 32> ring;
  std::thread producer([&] {
    for (uint64_t i = 1; i <= kCount;)
      if (ring.Push(i)) ++i;
  });
  uint64_t expected = 1;
  uint64_t value = 0;
  bool inOrder = true;
  while (expected <= kCount) {
    if (!ring.Pop(value)) continue;
    if (value != expected) inOrder = false;
    expected = value + 1;
  }
  producer.join();
  EXPECT_TRUE(inOrder);
  EXPECT_FALSE(ring.Pop(value));
}

}  // namespace
}  // namespace chv

#include "platform/riff/riff_reader.h"

#include <gtest/gtest.h>

#include "platform/riff/riff_writer.h"

namespace chv {
namespace {

std::vector<uint8_t> Body(std::initializer_list<uint8_t> b) {
  return b;
}

TEST(RiffReader, FindsChunksForwardAndSkipsOthers) {
  const auto file = RiffWriter("chv_")
                        .Chunk("junk", Body({1, 2, 3}))  // odd: padded
                        .Chunk("rule", Body({9, 9}))
                        .Chunk("data", Body({7}))
                        .Finish();
  RiffReader r(file);
  RiffChunk form, ck;
  ASSERT_TRUE(r.DescendRiff(StringToFourCC("chv_"), form));
  ASSERT_TRUE(r.Descend(StringToFourCC("rule"), form, ck));
  EXPECT_EQ(ck.cksize, 2u);
  uint8_t buf[4] = {};
  EXPECT_EQ(r.Read(ck, buf, 4), 2u);  // never past the chunk's body
  EXPECT_EQ(buf[0], 9);
  ASSERT_TRUE(r.Ascend(ck));
  // Searching backwards is not possible: "junk" lies before the current position.
  EXPECT_FALSE(r.Descend(StringToFourCC("junk"), form, ck));
}

}  // namespace
}  // namespace chv

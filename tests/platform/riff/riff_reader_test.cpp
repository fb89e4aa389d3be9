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

namespace chv {
namespace {

void SetLe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(RiffReader, SizesAreCheckedAgainstParentAndFile) {
  const std::vector<uint8_t> two = {1, 2};
  const auto good = RiffWriter("chv_").Chunk("aaaa", two).Chunk("bbbb", two).Finish();
  const struct {
    const char* name;
    size_t at;  // offset of a size field to overwrite
    uint32_t size;
    bool formFound, bFound;
  } cases[] = {
      {"intact", 0, 0, true, true},
      {"form past the file", 4, 1000, false, false},
      {"form without a type", 4, 2, false, false},
      // "aaaa" claims the rest of the form and more: the search stops there.
      {"chunk past its parent", 16, 14, true, false},
      {"chunk huge", 16, 0xFFFFFFFFu, true, false},
      // The form ends before "bbbb": it is outside the parent even though in the file.
      {"form shorter than its chunks", 4, 14, true, false},
  };
  for (const auto& c : cases) {
    auto bytes = good;
    if (c.at) SetLe32(bytes, c.at, c.size);
    RiffReader r(bytes);
    RiffChunk form, ck;
    EXPECT_EQ(r.DescendRiff(StringToFourCC("chv_"), form), c.formFound) << c.name;
    if (c.formFound) {
      EXPECT_EQ(r.Descend(StringToFourCC("bbbb"), form, ck), c.bFound) << c.name;
    }
  }
}

TEST(RiffReader, OddBodyIsPaddedAndAMissingFinalPadIsTolerated) {
  const std::vector<uint8_t> odd = {1, 2, 3};
  auto bytes = RiffWriter("chv_").Chunk("aaaa", odd).Chunk("bbbb", odd).Finish();
  bytes.pop_back();  // the last pad byte
  SetLe32(bytes, 4, static_cast<uint32_t>(bytes.size() - 8));
  RiffReader r(bytes);
  RiffChunk form, a, b;
  ASSERT_TRUE(r.DescendRiff(StringToFourCC("chv_"), form));
  ASSERT_TRUE(r.Descend(StringToFourCC("aaaa"), form, a));
  ASSERT_TRUE(r.Ascend(a));
  ASSERT_TRUE(r.Descend(StringToFourCC("bbbb"), form, b));
  uint8_t buf[3];
  EXPECT_EQ(r.Read(b, buf, 3), 3u);
  EXPECT_EQ(buf[2], 3);
  EXPECT_TRUE(r.Ascend(b));
  EXPECT_EQ(r.Position(), bytes.size());
}

TEST(RiffReader, FindsTheFormAfterOtherTopLevelChunks) {
  auto junk = RiffWriter("xxxx").Chunk("aaaa", std::vector<uint8_t>{1}).Finish();
  const auto form = RiffWriter("chv_").Chunk("rule", std::vector<uint8_t>{5}).Finish();
  junk.insert(junk.end(), form.begin(), form.end());
  RiffReader r(junk);
  RiffChunk f, ck;
  ASSERT_TRUE(r.DescendRiff(StringToFourCC("chv_"), f));
  EXPECT_TRUE(r.Descend(StringToFourCC("rule"), f, ck));
}

}  // namespace
}  // namespace chv

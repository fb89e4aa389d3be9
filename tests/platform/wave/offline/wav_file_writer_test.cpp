// The WAV file writer: every frame lands where it belongs, across the blocks its writing
// thread writes while the next ones are filled, whichever way the frames come in; and the
// target is only replaced by a finished file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/wave/offline/wav_file_writer.h"
#include "tests/support/processes.h"

namespace chv {
namespace {

namespace fs = std::filesystem;

uint32_t Le32(const std::string& b, size_t at) {
  const auto byte = [&](size_t k) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at + k]));
  };
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

class WavFileWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.Ok()); }
  test::TempDir dir_{"chirrava-wav"};
  const fs::path root{dir_.Path()};
};

// Several megabytes of numbered frames, given as large and small WriteFrames calls and as
// claimed blocks: the file holds them all in order behind a header with the right sizes.
TEST_F(WavFileWriterTest, FramesLandInOrderAcrossBlocks) {
  const fs::path target = root / "out.wav";
  test::WriteText(target, "old");
  WavFileWriter wav;
  std::string error;
  ASSERT_TRUE(wav.Open(target.string(), 22050, error)) << error;
  uint32_t next = 0;  // frame number; left and right carry its low and high halves
  auto fill = [&](int16_t* out, uint32_t frames) {
    for (uint32_t i = 0; i < frames; ++i, ++next) {
      out[2 * i] = static_cast<int16_t>(next & 0xFFFF);
      out[2 * i + 1] = static_cast<int16_t>(next >> 16);
    }
  };
  const uint32_t pieces[] = {700'000, 3, 262'144, 1, 900'001, 5000};
  for (int round = 0; round < 2; ++round) {
    for (const uint32_t frames : pieces) {
      std::vector<int16_t> block(2 * static_cast<size_t>(frames));
      fill(block.data(), frames);
      wav.WriteFrames(block.data(), frames);
    }
    for (uint32_t frames = 1; frames < 40'000; frames = frames * 3 + 1) {
      int16_t* out = wav.Claim(frames);
      ASSERT_NE(out, nullptr);
      fill(out, frames);
      wav.Commit(frames);
    }
  }
  EXPECT_EQ(test::ReadText(target), "old") << "replaced before Finish";
  ASSERT_TRUE(wav.Finish(error)) << error;

  const std::string bytes = test::ReadText(target);
  ASSERT_EQ(bytes.size(), 44u + 4u * next);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(Le32(bytes, 4), 36u + 4u * next);
  EXPECT_EQ(Le32(bytes, 24), 22050u);
  EXPECT_EQ(bytes.substr(36, 4), "data");
  EXPECT_EQ(Le32(bytes, 40), 4u * next);
  uint32_t wrong = 0;
  for (uint32_t f = 0; f < next; ++f) wrong += Le32(bytes, 44 + 4 * static_cast<size_t>(f)) != f;
  EXPECT_EQ(wrong, 0u);
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(root)) ++entries;
  EXPECT_EQ(entries, 1u);
}

// A writer dropped before Finish leaves the target as it was and nothing beside it.
TEST_F(WavFileWriterTest, AnUnfinishedFileReplacesNothing) {
  const fs::path target = root / "out.wav";
  test::WriteText(target, "old");
  {
    WavFileWriter wav;
    std::string error;
    ASSERT_TRUE(wav.Open(target.string(), 11025, error)) << error;
    const std::vector<int16_t> block(2 * 600'000, 7);
    wav.WriteFrames(block.data(), 600'000);
  }
  EXPECT_EQ(test::ReadText(target), "old");
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(root)) ++entries;
  EXPECT_EQ(entries, 1u);
}

}  // namespace
}  // namespace chv

// The WAV file writer: every frame lands where it belongs, across the blocks its writing
// thread writes while the next ones are filled, whichever way the frames come in; and the
// target is only replaced by a finished file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/wave/offline/wav_file_writer.h"

namespace chv {
namespace {

namespace fs = std::filesystem;

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

std::vector<uint8_t> Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class WavFileWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/chirrava-wav-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path root;
};

// Several megabytes of numbered frames, given as large and small WriteFrames calls and as
// claimed blocks: the file holds them all in order behind a header with the right sizes.
TEST_F(WavFileWriterTest, FramesLandInOrderAcrossBlocks) {
  const fs::path target = root / "out.wav";
  std::ofstream(target) << "old";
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
  EXPECT_EQ(Slurp(target), (std::vector<uint8_t>{'o', 'l', 'd'})) << "replaced before Finish";
  ASSERT_TRUE(wav.Finish(error)) << error;

  const std::vector<uint8_t> bytes = Slurp(target);
  ASSERT_EQ(bytes.size(), 44u + 4u * next);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(Le32(bytes, 4), 36u + 4u * next);
  EXPECT_EQ(Le32(bytes, 24), 22050u);
  EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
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
  std::ofstream(target) << "old";
  {
    WavFileWriter wav;
    std::string error;
    ASSERT_TRUE(wav.Open(target.string(), 11025, error)) << error;
    const std::vector<int16_t> block(2 * 600'000, 7);
    wav.WriteFrames(block.data(), 600'000);
  }
  EXPECT_EQ(Slurp(target), (std::vector<uint8_t>{'o', 'l', 'd'}));
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(root)) ++entries;
  EXPECT_EQ(entries, 1u);
}

}  // namespace
}  // namespace chv

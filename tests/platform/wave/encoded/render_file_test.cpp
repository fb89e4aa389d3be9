// Renderings in the format their name asks for: each format's file holds what was written (WAV
// and FLAC every sample, Ogg Vorbis as heard), at the rate asked, read back by libsndfile; the
// file replaces its target only once complete, through a link, and a rendering that fails or
// is abandoned leaves the target as it was and nothing beside it.
#include "platform/wave/encoded/render_file.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/wave/offline/wav_file_writer.h"
#include "tests/support/processes.h"

namespace chv {
namespace {

TEST(RenderFormatOf, TheExtensionOfTheFileNameChoosesTheFormat) {
  const struct {
    const char* path;
    std::optional<RenderFormat> format;
  } cases[] = {
      {"night.wav", RenderFormat::kWav},
      {"dir/Night.WAV", RenderFormat::kWav},
      {"night.flac", RenderFormat::kFlac},
      {"night.ogg", RenderFormat::kOggVorbis},
      {"night.OGA", RenderFormat::kOggVorbis},
      {"night.mp3", std::nullopt},
      {"night", std::nullopt},
      {"night.wav.gz", std::nullopt},
      {"folder.flac/night", std::nullopt},  // the folder's name is not the file's
      {".wav", std::nullopt},               // a hidden file with no extension
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(RenderFormatOf(c.path), c.format) << c.path;
}

TEST(RenderFile, OnlyWavHasALimitARenderingCanReach) {
  EXPECT_EQ(RenderFile::MaxFrames(RenderFormat::kWav), WavFileWriter::kMaxFrames);
  // Eight hours at the highest rate a sound may have are far within FLAC's and Ogg's.
  for (RenderFormat f : {RenderFormat::kFlac, RenderFormat::kOggVorbis})
    EXPECT_GT(RenderFile::MaxFrames(f), uint64_t{8} * 3600 * 96000);
}

constexpr uint32_t kRate = 22050;

// A second of a tone that sweeps, left and right apart, loud enough that a lossy encoder keeps
// it: frames that differ from one to the next and between the channels.
std::vector<int16_t> Tone(uint32_t frames) {
  std::vector<int16_t> s(2 * size_t{frames});
  for (uint32_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    s[2 * i] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * (300 + 200 * t) * t));
    s[2 * i + 1] = static_cast<int16_t>(9000 * std::sin(2 * M_PI * 550 * t));
  }
  return s;
}

struct Read {
  SF_INFO info{};
  std::vector<int16_t> samples;
};
Read ReadBack(const std::string& path) {
  Read r;
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &r.info);
  if (!f) return r;
  r.samples.resize(static_cast<size_t>(r.info.frames) * static_cast<size_t>(r.info.channels));
  r.samples.resize(static_cast<size_t>(sf_readf_short(f, r.samples.data(), r.info.frames)) * 2);
  sf_close(f);
  return r;
}

// The correlation of two channels' samples over [from, to) frames.
double Correlation(const std::vector<int16_t>& a, const std::vector<int16_t>& b, int channel,
                   size_t from, size_t to) {
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = from; i < to; ++i) {
    const double x = a[2 * i + channel], y = b[2 * i + channel];
    ab += x * y;
    aa += x * x;
    bb += y * y;
  }
  return ab / std::sqrt(aa * bb);
}

struct FormatCase {
  const char* name;
  const char* file;
  RenderFormat format;
  int major;      // libsndfile's container
  bool lossless;  // every sample as written
};
void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << c.name;
}
const FormatCase kFormats[] = {
    {"Wav", "out.wav", RenderFormat::kWav, SF_FORMAT_WAV, true},
    {"Flac", "out.flac", RenderFormat::kFlac, SF_FORMAT_FLAC, true},
    {"OggVorbis", "out.ogg", RenderFormat::kOggVorbis, SF_FORMAT_OGG, false},
};

class EachFormat : public testing::TestWithParam<FormatCase> {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.Ok()); }
  std::string Path(const std::string& name) const { return dir.Path() + "/" + name; }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Writes `pcm` in pieces, as the offline device hands them over: in place where the file
  // offers room, else by copy.
  static void Write(RenderFile& file, const std::vector<int16_t>& pcm) {
    const uint32_t frames = static_cast<uint32_t>(pcm.size() / 2);
    for (uint32_t at = 0; at < frames;) {
      const uint32_t n = std::min<uint32_t>(4096 - at % 7, frames - at);
      if (int16_t* room = file.Claim(n)) {
        std::copy_n(pcm.data() + 2 * size_t{at}, 2 * size_t{n}, room);
        file.Commit(n);
      } else {
        file.WriteFrames(pcm.data() + 2 * size_t{at}, n);
      }
      at += n;
    }
  }
  test::TempDir dir{"chirrava-render"};
};

TEST_P(EachFormat, HoldsWhatWasWrittenAtItsRate) {
  const FormatCase& c = GetParam();
  const std::vector<int16_t> pcm = Tone(3 * kRate + 123);
  RenderFile file;
  std::string error;
  ASSERT_TRUE(file.Open(Path(c.file), c.format, kRate, error)) << error;
  Write(file, pcm);
  ASSERT_TRUE(file.Finish(error)) << error;

  const Read got = ReadBack(Path(c.file));
  EXPECT_EQ(got.info.format & SF_FORMAT_TYPEMASK, c.major);
  EXPECT_EQ(got.info.samplerate, static_cast<int>(kRate));
  EXPECT_EQ(got.info.channels, 2);
  ASSERT_EQ(got.samples.size(), pcm.size()) << "frames missing or added";
  if (c.lossless) {
    EXPECT_EQ(got.samples, pcm);
  } else {
    // As heard: the same wave on each channel, the channels not swapped or mixed.
    const size_t frames = pcm.size() / 2;
    EXPECT_GT(Correlation(got.samples, pcm, 0, 1000, frames - 1000), 0.99);
    EXPECT_GT(Correlation(got.samples, pcm, 1, 1000, frames - 1000), 0.99);
  }
  EXPECT_EQ(Entries(), std::vector<std::string>{c.file}) << "something left beside it";
}

TEST_P(EachFormat, ReplacesWhatALinkNamesAndTheLinkStays) {
  const FormatCase& c = GetParam();
  ASSERT_TRUE(test::WriteText(Path("real"), "old"));
  std::filesystem::create_symlink("real", Path(c.file));
  RenderFile file;
  std::string error;
  ASSERT_TRUE(file.Open(Path(c.file), c.format, kRate, error)) << error;
  Write(file, Tone(kRate));
  ASSERT_TRUE(file.Finish(error)) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(Path(c.file)));
  EXPECT_EQ(ReadBack(Path("real")).samples.size(), 2u * kRate);
  EXPECT_EQ(Entries(), (std::vector<std::string>{c.file, "real"}));
}

TEST_P(EachFormat, AnAbandonedOrRefusedRenderingLeavesTheTargetAsItWas) {
  const FormatCase& c = GetParam();
  ASSERT_TRUE(test::WriteText(Path(c.file), "old"));
  {
    RenderFile file;
    std::string error;
    ASSERT_TRUE(file.Open(Path(c.file), c.format, kRate, error)) << error;
    Write(file, Tone(kRate));
    // Gone without Finish: an error on the way, an exception, the end of the program.
  }
  EXPECT_EQ(test::ReadText(Path(c.file)), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{c.file});

  // A folder where the file should go is not replaced.
  std::filesystem::create_directory(Path("folder"));
  RenderFile file;
  std::string error;
  EXPECT_FALSE(file.Open(Path("folder"), c.format, kRate, error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  EXPECT_FALSE(file.Finish(error));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"folder", c.file}));
}

INSTANTIATE_TEST_SUITE_P(Formats, EachFormat, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<FormatCase>& p) { return p.param.name; });

}  // namespace
}  // namespace chv

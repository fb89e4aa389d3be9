// chirrava-play as a user and the tests of other tools run it: the trace format, rendering,
// and its errors.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "engine/chv_file.h"
#include "tests/support/chv_builder.h"
#include "tests/support/processes.h"

namespace chv::test {
namespace {

const std::string kPlay = CHIRRAVA_PLAY_BIN;
const std::string kFixtures = CHIRRAVA_FIXTURES_DIR;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class PlayCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "chirrava_play_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(dir_);
  }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  ProcessResult Play(std::vector<std::string> args) {
    args.insert(args.begin(), kPlay);
    return RunCollecting(args);
  }
  std::string dir_;
};

TEST_F(PlayCli, TracePrintsTheDocumentedLinesAndNothingElse) {
  const auto r = Play({kFixtures + "/chirp.chv", "--trace", "--buffers", "12", "--seed", "7"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const auto lines = Lines(r.out);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "open 11025 8 1");
  EXPECT_EQ(lines[1], "volume 64006400");  // level 50 on both channels
  const std::regex volume("volume [0-9a-f]{8}");
  const std::regex write("write ([0-7]) ([0-9]+) ([0-9]+) [0-9a-f]{8}");
  int sounds = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::smatch m;
    if (std::regex_match(lines[i], m, write)) {
      if (std::stoi(m[1]) < 4) ++sounds;
    } else {
      EXPECT_TRUE(std::regex_match(lines[i], volume)) << lines[i];
    }
  }
  EXPECT_EQ(sounds, 12);
  EXPECT_TRUE(std::regex_match(lines.back(), write));
  // The same seed gives the same stream; another seed another one.
  EXPECT_EQ(Play({kFixtures + "/chirp.chv", "--trace", "--buffers", "12", "--seed", "7"}).out,
            r.out);
  EXPECT_NE(Play({kFixtures + "/chirp.chv", "--trace", "--buffers", "12", "--seed", "8"}).out,
            r.out);
  // Only the seed's low 16 bits count, as --help says.
  EXPECT_EQ(Play({kFixtures + "/chirp.chv", "--trace", "--buffers", "12", "--seed", "65543"}).out,
            r.out);
}

TEST_F(PlayCli, TraceWriteLinesCarryLengthLoopsAndTheCrcOfTheBytes) {
  ChvFile f = SimpleSound(3001);
  f.rules[0].loopsFixed = 4;
  f.rules[0].pauseTempo = 600;  // 600 / 51 = 11 ms: not played
  const auto path = Write("one.chv", WriteChv(f));
  const auto r = Play({path, "--trace", "--buffers", "2", "--volume", "100", "--tempo", "50"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto& sample = f.samples[0];
  char expected[64];
  std::snprintf(expected, sizeof expected, "write 0 3000 4 %08lx",
                crc32(crc32(0, Z_NULL, 0), sample.data(), 3000));
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 4u) << r.out;
  EXPECT_EQ(lines[1], "volume c800c800");
  EXPECT_EQ(lines[2], expected);
  EXPECT_EQ(lines[3], "write 1 3000 4 " + std::string(expected).substr(15));  // the same bytes
}

TEST_F(PlayCli, RenderWritesStereoSixteenBitOfTheAskedLength) {
  const std::string wav = dir_ + "/out.wav";
  const auto r =
      Play({kFixtures + "/chirp.chv", "--render", wav, "--seconds", "2.5", "--seed", "3"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(wav, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), 44u + 27563u * 4);  // 2.5 s at 11,025 frames a second, rounded
  auto le16 = [&](size_t at) { return bytes[at] | bytes[at + 1] << 8; };
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(le16(22), 2);
  EXPECT_EQ(le16(24), 11025);
  EXPECT_EQ(le16(34), 16);
  // Not silence: the chirp is there.
  int loud = 0;
  for (size_t i = 44; i + 1 < bytes.size(); i += 2)
    loud += std::abs(static_cast<int16_t>(le16(i))) > 500;
  EXPECT_GT(loud, 1000);
}

TEST_F(PlayCli, LoadFailuresPrintTheLoaderMessageAndExitOne) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{Write("bad.chv", {'R', 'I', 'F', 'F'}), "--trace"}, "can't descend riff"},
      {{"no-such-sound", "--trace"}, "can't open .chv file"},
      {{"..", "--trace"}, "can't open .chv file"},
      {{Write("rules.chv", [] {
          ChvFile f = SimpleSound();
          f.rules[0].nextA = 9;
          return WriteChv(f);
        }()),
        "--render", dir_ + "/x.wav"},
       "nextA 9 is not a rule"},
  };
  for (const auto& c : cases) {
    const auto r = Play(c.args);
    EXPECT_EQ(r.exitCode, 1) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(PlayCli, BadOptionsExitTwoAndHelpExitsZero) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--tempo", "128"}, {"--volume", "-1"}, {"--bogus"}, {"--seconds", "0", "--render", "x"},
           {"--trace", "--render", "x.wav"}, {"a", "b", "--trace"}, {"--seed"}}) {
    const auto r = Play(args);
    EXPECT_EQ(r.exitCode, 2) << args[0];
    EXPECT_NE(r.err.find("chirrava-play: "), std::string::npos);
  }
  const auto help = Play({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--render"), std::string::npos);
}

}  // namespace
}  // namespace chv::test

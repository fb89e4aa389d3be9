// Recipes: what a good one builds, how a bad one is reported (file, line, what is wrong),
// and that dumping a sound and building the dump gives the same bytes.
#include "tools/chvtool/recipe.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/files/sound_files.h"
#include "tests/support/chv_builder.h"
#include "tools/chvtool/analysis.h"
#include "tools/chvtool/dump.h"
#include "tools/chvtool/loudness.h"
#include "tools/chvtool/wav_io.h"
#include "tools/truepeak/true_peak.h"

namespace chv::tool {
namespace {

class RecipeTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/chvtool-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void WriteText(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  // A WAV of a 440 Hz tone (of amplitude 0.6 unless told; 0 writes silence), in any format.
  void WriteTone(const std::string& name, const PcmFormat& f, size_t frames,
                 double amp = 0.6) const {
    std::vector<uint8_t> pcm;
    for (size_t i = 0; i < frames; ++i) {
      const double v = amp * std::sin(2 * 3.14159265358979 * 440 * static_cast<double>(i) / f.rate);
      for (uint16_t c = 0; c < f.channels; ++c) {
        if (f.bits == 8) {
          pcm.push_back(static_cast<uint8_t>(std::lround(128 + 127 * v)));
        } else {
          const auto w = static_cast<uint16_t>(static_cast<int16_t>(std::lround(32767 * v)));
          pcm.push_back(static_cast<uint8_t>(w & 0xFF));
          pcm.push_back(static_cast<uint8_t>(w >> 8));
        }
      }
    }
    std::string error;
    ASSERT_TRUE(WriteWavFile(Path(name), f, pcm, error)) << error;
  }
  bool Build(const std::string& text, BuiltSound& out, Diagnostics& d) const {
    return BuildRecipeText(text, "test.toml", dir_, out, d);
  }

  std::string dir_;
};

constexpr const char* kHead = "[format]\nrate = 11025\nbits = 8\nchannels = 1\n";

TEST_F(RecipeTest, BuildsRulesByLabelAndSamplesByName) {
  WriteTone("tone.wav", {11025, 1, 8}, 3000);
  const std::string text =
      std::string(kHead) +
      "[[sample]]\nname = \"hum\"\nwav = \"tone.wav\"\n"
      "[[sample]]\nname = \"chirp\"\ngenerator = \"cricket\"\nms = 400\n"
      "[[rule]]\nlabel = \"a\"\nsampleNo = \"chirp\"\nnextA = \"b\"\npctA = 100\n"
      "[[rule]]\nlabel = \"b\"\nsampleNo = \"hum\"\nexcerpt = 1\nnextA = \"a\"\n"
      "pctA = 70\nnextB = 1\nnextC = \"b\"\npauseTempo = 2000\nreserved = [1, 2, 3, 4]\n";
  BuiltSound s;
  Diagnostics d;
  ASSERT_TRUE(Build(text, s, d)) << d.Text();
  EXPECT_TRUE(d.Items().empty()) << d.Text();
  ASSERT_EQ(s.file.rules.size(), 2u);
  EXPECT_EQ(s.file.rules[0].sampleNo, 1);
  EXPECT_EQ(s.file.rules[0].nextA, 1);
  EXPECT_EQ(s.file.rules[1].sampleNo, 0);
  EXPECT_EQ(s.file.rules[1].nextA, 0);
  EXPECT_EQ(s.file.rules[1].nextB, 1);
  EXPECT_EQ(s.file.rules[1].nextC, 1);
  EXPECT_EQ(s.file.rules[1].pauseTempo, 2000);
  EXPECT_EQ(s.file.reserved[1], (std::array<int16_t, 4>{1, 2, 3, 4}));
  ASSERT_EQ(s.file.samples.size(), 2u);
  EXPECT_EQ(s.file.samples[0].size(), 3000u);  // already in the format: taken as it is
  EXPECT_EQ(s.file.samples[1].size(), 4410u);  // 400 ms at 11,025 per second
  EXPECT_EQ(s.file.format.nSamplesPerSec, 11025u);
  EXPECT_TRUE(s.file.hasVers);
  EXPECT_EQ(s.file.version, 1);
}

// Samples are made to a loudness rather than a peak when asked, with their true peak held
// under the ceiling; generated ones start and end on the midpoint unless told otherwise.
TEST_F(RecipeTest, SamplesMadeToALoudnessWithEdgesOnTheMidpoint) {
  const std::string text = std::string(kHead) +
                           "[[sample]]\ngenerator = \"rain\"\nms = 1400\nloudness = -21\n"
                           "[[sample]]\ngenerator = \"katydid\"\nms = 700\nloudness = -21\n"
                           "[[sample]]\ngenerator = \"rain\"\nms = 1400\nfadeMs = 0\n"
                           "[[rule]]\nsampleNo = 0\nnextA = 1\npctA = 100\n"
                           "[[rule]]\nsampleNo = 1\nnextA = 2\npctA = 100\n"
                           "[[rule]]\nsampleNo = 2\nnextA = 0\npctA = 100\n";
  BuiltSound s;
  Diagnostics d;
  ASSERT_TRUE(Build(text, s, d)) << d.Text();
  for (size_t k = 0; k < 2; ++k) {
    const std::vector<uint8_t>& bytes = s.file.samples[k];
    synth::Signal sig;
    for (uint8_t b : bytes) sig.push_back((b - 128.0) / 127.0);
    EXPECT_NEAR(SampleLoudness(sig, 11025), -21.0, 0.3) << k;
    EXPECT_LE(truepeak::TruePeakAt48kDb(sig, 11025), -1.0) << k;
    EXPECT_EQ(bytes.front(), 0x80) << k;
    EXPECT_EQ(bytes[bytes.size() - 2], 0x80) << k;
  }
  // The katydid's rasps are far peakier than rain: the limiter had work to do, yet both end
  // up equally loud.
  const std::vector<uint8_t>& open = s.file.samples[2];
  EXPECT_NE(open.front(), 0x80);
  EXPECT_EQ(SampleWarnings(s.file).size(), 1u);

  // A recording is shaped the same way when asked; in a stereo sound it cannot be.
  WriteTone("tone.wav", {11025, 1, 8}, 8000);
  BuiltSound rec;
  Diagnostics wav;
  ASSERT_TRUE(Build(std::string(kHead) + "[[sample]]\nwav = \"tone.wav\"\nloudness = -24\n"
                                         "fadeMs = 5\n[[rule]]\n",
                    rec, wav))
      << wav.Text();
  synth::Signal tone;
  for (uint8_t b : rec.file.samples[0]) tone.push_back((b - 128.0) / 127.0);
  EXPECT_NEAR(SampleLoudness(tone, 11025), -24.0, 0.3);
  EXPECT_EQ(rec.file.samples[0].front(), 0x80);
  EXPECT_TRUE(SampleWarnings(rec.file).empty());
  Diagnostics stereo;
  EXPECT_FALSE(Build("[format]\nrate = 11025\nbits = 8\nchannels = 2\n[[sample]]\n"
                     "wav = \"tone.wav\"\nloudness = -20\n[[rule]]\n",
                     rec, stereo));
  EXPECT_NE(stereo.Text().find("in a mono format only"), std::string::npos) << stereo.Text();
}

// The limiter holds a loud, peaky sample's true peak as heard at 48 kHz, where a sound server
// plays it: measured at the sample's own rate, a rasp near its Nyquist frequency reads a
// decibel lower than it peaks there.
TEST_F(RecipeTest, LoudSamplesPeakBelowTheCeilingAsHeardAt48kHz) {
  struct Case {
    uint32_t rate;
    double lufs;
    const char* params;
  };
  for (const Case c :
       {Case{22050, -18, "lowHz = 5500\nhighHz = 10500\n"}, Case{11025, -18, ""}}) {
    const std::string text = "[format]\nrate = " + std::to_string(c.rate) +
                             "\nbits = 8\nchannels = 1\n"
                             "[[sample]]\ngenerator = \"katydid\"\nms = 740\nloudness = " +
                             std::to_string(c.lufs) + "\n" + c.params + "[[rule]]\n";
    BuiltSound s;
    Diagnostics d;
    ASSERT_TRUE(Build(text, s, d)) << d.Text();
    synth::Signal sig;
    for (uint8_t b : s.file.samples[0]) sig.push_back((b - 128.0) / 128.0);
    EXPECT_NEAR(SampleLoudness(sig, c.rate), c.lufs, 0.3) << c.rate;
    // The ceiling is -1.4 dBTP; the 8-bit rounding may add a little.
    EXPECT_LE(truepeak::TruePeakAt48kDb(sig, c.rate), -1.25) << c.rate;
  }
}

// A recording is shaped at full precision and quantised once: a gain applied after the 8-bit
// rounding would scale up the steps and the dither (a faint tone made loud came out as three
// byte values, silence as loud hiss). What needs no gain keeps its bytes.
TEST_F(RecipeTest, RecordingsAreShapedBeforeTheyAreQuantised) {
  struct Case {
    const char* what;
    PcmFormat wav;
    double amp;              // of the 440 Hz tone in the WAV; 0 is digital silence
    const char* fields;      // of the sample, besides its wav
    size_t minValues;        // at least this many different bytes
    double lufs;             // the sample's loudness, or NaN: not checked
    int minSteps, maxSteps;  // the largest distance of a byte from the midpoint
    bool asRecorded;         // every byte as in the WAV, or moved onto the midpoint
  };
  const double kAny = std::nan("");
  const Case cases[] = {
      {"faint tone made loud",
       {11025, 1, 16},
       std::pow(10.0, -50 / 20.0),
       "loudness = -18\n",
       30,
       -18,
       16,
       20,
       false},
      {"faint tone resampled and made loud",
       {22050, 1, 16},
       std::pow(10.0, -50 / 20.0),
       "loudness = -18\n",
       30,
       -18,
       16,
       20,
       false},
      {"silence made loud", {11025, 1, 16}, 0, "loudness = -18\n", 1, kAny, 0, 0, false},
      {"silence faded", {22050, 1, 16}, 0, "fadeMs = 5\n", 1, kAny, 0, 0, false},
      {"silence converted", {22050, 2, 16}, 0, "", 1, kAny, 0, 0, false},
      {"tone scaled to a peak", {11025, 1, 16}, 0.6, "peak = 0.5\n", 60, kAny, 63, 65, false},
      {"too loud for its peak",
       {11025, 1, 16},
       0.6,
       "peak = 0.5\nloudness = -3\n",
       60,
       kAny,
       60,
       64,
       false},
      {"8-bit tone given clean crossings",
       {11025, 1, 8},
       0.6,
       "cleanCrossings = true\n",
       100,
       kAny,
       76,
       76,
       true},
  };
  for (const Case& c : cases) {
    WriteTone("in.wav", c.wav, 11025, c.amp);
    BuiltSound s;
    Diagnostics d;
    ASSERT_TRUE(Build(
        std::string(kHead) + "[[sample]]\nwav = \"in.wav\"\n" + c.fields + "[[rule]]\n", s, d))
        << c.what << "\n"
        << d.Text();
    const std::vector<uint8_t>& bytes = s.file.samples[0];
    std::set<uint8_t> values(bytes.begin(), bytes.end());
    EXPECT_GE(values.size(), c.minValues) << c.what;
    int steps = 0;
    for (uint8_t b : bytes) steps = std::max(steps, std::abs(b - 0x80));
    EXPECT_GE(steps, c.minSteps) << c.what;
    EXPECT_LE(steps, c.maxSteps) << c.what;
    if (!std::isnan(c.lufs)) {
      synth::Signal sig;
      for (uint8_t b : bytes) sig.push_back((b - 128.0) / 127.0);
      EXPECT_NEAR(SampleLoudness(sig, 11025), c.lufs, 0.3) << c.what;
    }
    if (c.asRecorded) {
      ASSERT_EQ(bytes.size(), 11025u);
      for (size_t i = 0; i < bytes.size(); ++i) {
        const auto want = static_cast<uint8_t>(std::lround(
            128 +
            127 * c.amp * std::sin(2 * 3.14159265358979 * 440 * static_cast<double>(i) / 11025.0)));
        if (bytes[i] != 0x80) {
          ASSERT_EQ(bytes[i], want) << c.what << ", byte " << i;
        }
      }
    }
  }
}

TEST_F(RecipeTest, ReportsEachFaultAtItsLine) {
  WriteTone("tone.wav", {11025, 1, 8}, 1000);
  struct Case {
    const char* name;
    std::string body;  // after the format's four lines
    int line;
    const char* says;
  };
  const std::string sample = "[[sample]]\ngenerator = \"drip\"\n";  // lines 5, 6
  const std::string rule = "[[rule]]\nnextA = 0\npctA = 100\n";
  std::string elevenSamples, sixteenRules;
  for (int i = 0; i < 11; ++i) elevenSamples += sample;
  for (int i = 0; i < 16; ++i) sixteenRules += rule;
  const Case cases[] = {
      {"unknown field", sample + "[[rule]]\npctD = 5\n", 8, "unknown rule field \"pctD\""},
      {"misspelt field", sample + "[[rule]]\npcta = 5\n", 8, "did you mean \"pctA\""},
      {"missing label", sample + "[[rule]]\nlabel = \"x\"\nnextA = \"y\"\n", 9,
       "rule label \"y\" does not exist (labels: \"x\")"},
      {"missing sample name", sample + "[[rule]]\nsampleNo = \"hiss\"\n", 8,
       "no sample is named \"hiss\""},
      {"rule index out of range", sample + "[[rule]]\nnextC = 3\n", 8, "rule 3 does not exist"},
      {"missing wav", "[[sample]]\nwav = \"gone.wav\"\n" + rule, 5, "cannot read \"gone.wav\""},
      {"neither wav nor generator", "[[sample]]\nname = \"x\"\n" + rule, 5,
       "needs either wav = \"FILE.wav\" or generator"},
      {"unknown generator", "[[sample]]\ngenerator = \"owl\"\n" + rule, 6,
       "unknown generator \"owl\""},
      {"unknown parameter", sample + "hoot = 3\n" + rule, 7,
       "unknown parameter \"hoot\" of generator \"drip\""},
      {"parameter out of range", sample + "hz = 90000\n" + rule, 7, "hz is 90000; it must lie in"},
      {"eleven samples", elevenSamples + rule, 25, "more than 10 samples"},
      {"sixteen rules", sample + sixteenRules, 52, "more than 15 rules"},
      {"grains too long", sample + "[[rule]]\ngrainLen = 17\n", 7,
       "grainLen 17 is outside 1 to 16"},
      {"excerpt of a short sample", "[[sample]]\nwav = \"tone.wav\"\n[[rule]]\nexcerpt = 1\n", 7,
       "an excerpt needs a sample of at least 2204 bytes"},
      {"word out of range", sample + "[[rule]]\npauseTempo = 40000\n", 8,
       "pauseTempo is 40000; it must lie in -32768 to 32767"},
      {"no rules", sample, 1, "the recipe has no [[rule]]"},
      {"syntax", sample + "[[rule]\n", 7, ""},
  };
  for (const Case& c : cases) {
    BuiltSound s;
    Diagnostics d;
    EXPECT_FALSE(Build(std::string(kHead) + c.body, s, d)) << c.name;
    bool found = false;
    for (const Diagnostic& item : d.Items())
      if (item.error && item.where.file == "test.toml" &&
          item.where.line == static_cast<uint32_t>(c.line) &&
          item.text.find(c.says) != std::string::npos)
        found = true;
    EXPECT_TRUE(found) << c.name << ": wanted line " << c.line << " saying '" << c.says
                       << "', got:\n"
                       << d.Text();
  }
}

TEST_F(RecipeTest, BadFormatsAreRefused) {
  const char* const bodies[] = {
      "[format]\nrate = 11025\nbits = 12\nchannels = 1\n",
      "[format]\nrate = 500\nbits = 8\nchannels = 1\n",
      "[format]\nrate = 11025\nbits = 8\nchannels = 3\n",
      "[format]\nrate = 11025\nbits = 8\n",
      "[format]\nrate = 11025\nbits = 8\nchannels = 1\nspeed = 2\n",
  };
  for (const char* b : bodies) {
    BuiltSound s;
    Diagnostics d;
    EXPECT_FALSE(Build(std::string(b) + "[[sample]]\ngenerator = \"drip\"\n[[rule]]\n", s, d)) << b;
    ASSERT_FALSE(d.Items().empty());
    EXPECT_GT(d.Items()[0].where.line, 0u) << d.Text();
  }
}

TEST_F(RecipeTest, LongRecordingsAreConvertedAndTrimmedWithAWarning) {
  // Two seconds of 44,100 per second 16-bit stereo: 22,050 bytes at 11,025 mono 8-bit.
  WriteTone("long.wav", {44100, 2, 16}, 88200);
  BuiltSound s;
  Diagnostics d;
  ASSERT_TRUE(Build(std::string(kHead) + "[[sample]]\nwav = \"long.wav\"\n[[rule]]\n", s, d))
      << d.Text();
  ASSERT_EQ(s.file.samples[0].size(), 16384u);
  ASSERT_EQ(d.Items().size(), 1u);
  EXPECT_FALSE(d.Items()[0].error);
  EXPECT_EQ(d.Items()[0].where.line, 5u);
  EXPECT_NE(d.Items()[0].text.find("22050 bytes; trimmed to 16384 (5666 bytes, 514 ms cut"),
            std::string::npos)
      << d.Text();
  // The tone survives conversion; the cut end fades out instead of clicking.
  const std::vector<uint8_t>& b = s.file.samples[0];
  int peak = 0;
  for (size_t i = 1000; i < 2000; ++i) peak = std::max(peak, std::abs(b[i] - 128));
  EXPECT_NEAR(peak, 77, 3);  // 0.6 of full scale
  EXPECT_NEAR(b.back(), 128, 1);
}

// Dumping writes a recipe and WAV files; building them again gives the same bytes.
void ExpectRoundTrip(const std::string& dir, const ChvFile& original, const std::string& stem) {
  const std::vector<uint8_t> bytes = WriteChv(original);
  ChvFile parsed;
  ChvFault fault;
  ASSERT_TRUE(ParseChv(bytes, parsed, fault)) << fault.text.English();
  DumpedSound dumped;
  std::string error;
  ASSERT_TRUE(DumpSound(parsed, stem, dumped, error)) << error;
  ASSERT_TRUE(WriteDumpedSound(dumped, dir, stem, error)) << error;
  BuiltSound rebuilt;
  Diagnostics d;
  ASSERT_TRUE(BuildRecipeFile(dir + "/" + stem + ".toml", rebuilt, d)) << stem << "\n"
                                                                       << d.Text() << dumped.recipe;
  EXPECT_TRUE(d.Items().empty()) << d.Text();
  EXPECT_EQ(rebuilt.bytes, bytes) << stem << "\n" << dumped.recipe;
}

TEST_F(RecipeTest, DumpThenBuildGivesTheSameBytes) {
  ExpectRoundTrip(dir_, test::ChirpSound(), "chirp");
  for (const auto& [name, bytes] : test::SeedFiles()) {
    ChvFile f;
    ChvFault fault;
    if (!ParseChv(bytes, f, fault)) continue;  // the file that is too new has nothing to dump
    ExpectRoundTrip(dir_, f, name.substr(0, name.size() - 4));
  }
  // Odd corners: no "vers" chunk, version flags, reserved words, every rule field, a longer
  // format body, and a 16-bit sample with a stray last byte.
  ChvFile odd = test::SimpleSound(3001);
  odd.hasVers = false;
  for (int w = 0; w < kRuleWordsUsed; ++w)
    RuleField(odd.rules[0], w) = static_cast<int16_t>(w == 5 ? 0 : -w - 1);
  odd.rules[0].nextA = odd.rules[0].nextB = odd.rules[0].nextC = 0;
  odd.reserved = {{7, -8, 9, 32767}};
  ExpectRoundTrip(dir_, odd, "odd");
  odd.hasVers = true;
  odd.version = 0;
  odd.versFlags = 0xA5;
  odd.rules[0].excerpt = odd.rules[0].grainLen = 0;  // both need 8-bit samples
  odd.fmtBody = MakeFmtBody(1, 11025, 16);
  odd.fmtBody.push_back(0);
  odd.fmtBody.push_back(0);  // cbSize
  ExpectRoundTrip(dir_, odd, "odd16");
}

TEST_F(RecipeTest, DumpsEveryShippedSoundBackToItself) {
  std::stringstream names(CHIRRAVA_SOUND_NAMES);
  int sounds = 0;
  for (std::string name; std::getline(names, name, ','); ++sounds) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(std::string(CHIRRAVA_SOUNDS_BUILD_DIR) + "/" + name + ".chv",
                              kMaxSoundFileBytes, bytes));
    ChvFile f;
    ChvFault fault;
    ASSERT_TRUE(ParseChv(bytes, f, fault));
    ExpectRoundTrip(dir_, f, name);
  }
  EXPECT_GE(sounds, 8);
}

}  // namespace
}  // namespace chv::tool

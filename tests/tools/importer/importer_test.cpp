// chvtool import on the test set (tests/tools/importer/test_recordings.h): every recording becomes
// a sound of the kind it is, which checks clean, rebuilds from its recipe to the same bytes, is as
// loud as the shipped sounds, does not click at its joins, does not repeat itself, and sounds like
// its recording (octave-band spectrum, calls per minute). Then what the importer refuses, and why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/tools/importer/test_recordings.h"
#include "tools/chvtool/analysis.h"
#include "tools/chvtool/recipe.h"
#include "tools/importer/importer.h"
#include "tools/soundreport/closeness.h"
#include "tools/soundreport/measures.h"
#include "tools/truepeak/true_peak.h"

namespace chv::importer {
namespace {

namespace fs = std::filesystem;
using testset::Format;
using testset::Recording;

// Long enough to let the first repeat be judged at 30 s, and used by both the parameterised test
// and the test of the known call sequence.
constexpr double kSeconds = 60;
constexpr double kTargetLufs = -30, kLufsTolerance = 1;
constexpr double kMaxTruePeak = -1;
// Pooled over the three renders at Volume 50: with 400 joins in all, 4 may click and a fifth
// fails.
constexpr double kMaxClicks = 0.01;
constexpr double kNoRepeatBefore = 30;
constexpr double kMaxBandDb = 3;
// A share of the recording's own rate, either way: 24 calls a minute let the sound have 18 to 30.
constexpr double kCallsTolerance = 0.25;

// Owns one fresh folder for the life of the object, so what a test writes there goes away even
// when an ASSERT leaves the test early.
class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the unique ending over the six X's in place, so this has to be a writable
    // array and not a pointer to a literal.
    char name[] = "/tmp/chirrava-import-XXXXXX";
    path_ = mkdtemp(name) ? name : "";
  }
  ~TempDir() {
    // With an error_code, remove_all reports a filesystem error instead of throwing it; an
    // exception leaving a destructor would end the whole test run.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

struct Case {
  const char* name;
  Recording (*make)(double, uint64_t);
  Format format;
  Kind kind;
};
// googletest finds this by argument lookup, so it has to stay in the namespace of Case; a failing
// parameter then prints as "rain.flac" and not as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name << "." << testset::Extension(c.format);
}

constexpr Case kCases[] = {
    {"rain", testset::Rain, Format::Flac, Kind::Texture},
    {"calls", testset::Calls, Format::Vorbis, Kind::Events},
    {"drone", testset::Drone, Format::Wav16, Kind::Texture},
    {"voices", testset::Voices, Format::Mp3, Kind::Texture},
};

// SetUp writes the recording, the test body fills result_ through Analyse and Build, and only then
// does Render have a sound to play. googletest makes a new fixture for each case, so no two cases
// share a folder or a result.
class ImportTargetTest : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    const Case& c = GetParam();
    // A fixed seed gives the same samples on each run, so a failure can be repeated.
    recording_ = c.make(kSeconds, 7);
    path_ = dir_ / (std::string(c.name) + "." + testset::Extension(c.format));
    std::string error;
    ASSERT_TRUE(testset::Write(recording_, path_, c.format, error)) << error;
  }
  // Plays result_.sound, so it must come after Build. ASSERT macros need a void function; here a
  // failed render is recorded by EXPECT and the capture is returned as it stands.
  report::Capture Render(int16_t volume, uint32_t seed, double seconds = 120) {
    report::Capture capture;
    std::string error;
    EXPECT_TRUE(report::RenderCapture(result_.sound, {50, volume, seed, seconds}, capture, error))
        << error;
    return capture;
  }
  TempDir dir_;
  Recording recording_;
  std::string path_;
  Result result_;
};

TEST_P(ImportTargetTest, MakesASoundThatPlaysLikeTheRecording) {
  const Case& c = GetParam();
  // One limit serves twice: first on the recording itself, then on the render made from it. A
  // sound of events may have up to a fifth of its windows repeated, a texture a twentieth.
  const double maxRepeats = c.kind == Kind::Events ? 0.20 : 0.05;
  // The recording does not repeat itself: what the sound repeats, it made up.
  {
    std::vector<float> mono(recording_.samples.size() / recording_.channels);
    // Averages the interleaved channels: with two of them, frame 5 is half of sample 10 plus half
    // of sample 11.
    for (size_t i = 0; i < mono.size(); ++i)
      for (uint16_t ch = 0; ch < recording_.channels; ++ch)
        mono[i] += recording_.samples[i * recording_.channels + ch] / recording_.channels;
    const report::Repeats own = report::MeasureRepeats(mono, recording_.rate, 20);
    // The premise of the later repeat check, hence an ASSERT: if the recording broke the limit
    // itself, the render's share would say nothing about the importer.
    ASSERT_LE(own.Share(), maxRepeats) << "the recording repeats itself";
  }
  Analysis analysis;
  Failure failure;
  ASSERT_TRUE(Analyse(path_, {}, analysis, failure)) << failure.Text();
  // found is the classification and made.kind is what was built; with default options both must be
  // the kind of the case.
  EXPECT_EQ(analysis.found, c.kind) << analysis.why;
  ASSERT_TRUE(Build(analysis, {}, {}, result_, failure)) << failure.Text();
  EXPECT_EQ(result_.made.kind, c.kind);

  // What chvtool check says, and the recipe rebuilt by chvtool build.
  ChvFile file;
  // Runs before the two warning checks because they read the file handed over here. Comparing with
  // an empty list, and not asking empty(), makes a failure print the messages.
  EXPECT_EQ(tool::FileProblems(result_.sound, file), std::vector<std::string>{});
  EXPECT_EQ(tool::ChainWarnings(file), std::vector<std::string>{});
  EXPECT_EQ(tool::SampleWarnings(file), std::vector<std::string>{});
  tool::BuiltSound rebuilt;
  tool::Diagnostics diags;
  ASSERT_TRUE(tool::BuildRecipeText(result_.recipe, "import.toml", "", rebuilt, diags))
      << diags.Text();
  EXPECT_EQ(diags.Text(), "");
  // The bytes are compared inside EXPECT_TRUE so that a mismatch prints this sentence and not two
  // whole sounds.
  EXPECT_TRUE(rebuilt.bytes == result_.sound) << "the recipe does not rebuild the same sound";

  // Loudness, true peak and clicks as the sound report measures them.
  double lufs = 0;
  report::Clicks clicks;
  report::Capture first;
  // Each render adds a third of its loudness, which gives the plain mean of the three figures:
  // -29.5, -30.0 and -31.1 make -30.2, within the tolerance although the last alone is not.
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    report::Capture at50 = Render(50, seed);
    lufs += report::MeasureLoudness(at50).integrated / 3;
    clicks += report::MeasureClicks(at50, report::Mono(at50), seed);
    // The render of seed 1 is kept for the width and repeat checks below. It is moved out, so this
    // has to stay after the last use of at50.
    if (seed == 1) first = std::move(at50);
  }
  EXPECT_NEAR(lufs, kTargetLufs, kLufsTolerance) << "integrated loudness at Volume 50";
  const report::Capture at127 = Render(127, 1);
  EXPECT_LE(truepeak::TruePeakAt48kDb(at127.stereo.data(), at127.Frames(), 2, at127.rate),
            kMaxTruePeak)
      << "true peak at Volume 127, as heard at 48 kHz";
  EXPECT_LE(clicks.JoinRate(), kMaxClicks)
      << clicks.joinClicks << " of " << clicks.joins << " joins click";
  // Of the four recordings only the rain has two channels, so the other cases skip this.
  if (recording_.channels == 2) {
    // A stereo recording's image is as wide in the sound (mono samples, panned by the rules).
    report::Capture source;
    source.rate = recording_.rate;
    // Brings the floats to the 16-bit interleaved form PanWidth takes. Rain peaks at -3 dB, about
    // 0.708, so the largest value is near 23200 and fits.
    for (float v : recording_.samples)
      source.stereo.push_back(static_cast<int16_t>(std::lround(v * 32767)));
    report::PanWidth heard, recorded;
    heard.Add(first);
    recorded.Add(source);
    EXPECT_NEAR(heard.Width(), recorded.Width(), 1.0) << "width of the stereo image, dB";
  }
  const report::Repeats repeats = report::MeasureRepeats(report::Mono(first), first.rate);
  EXPECT_LE(repeats.Share(), maxRepeats)
      << repeats.repeated << " of " << repeats.windows << " windows repeat earlier material";
  EXPECT_GE(repeats.firstRepeat, kNoRepeatBefore) << "first verbatim repeat, seconds";

  // Ten minutes against the recording.
  report::Closeness near;
  std::string error;
  ASSERT_TRUE(report::MeasureCloseness(result_.sound, *analysis.features, near, error)) << error;
  // Without this an empty band list would pass, as the loop below would have nothing to check.
  ASSERT_FALSE(near.spectrum.bands.empty());
  for (size_t i = 0; i < near.spectrum.bands.size(); ++i)
    if (near.spectrum.counted[i]) {
      EXPECT_LE(std::fabs(near.spectrum.differenceDb[i]), kMaxBandDb)
          << "octave band at " << report::BandCentre(near.spectrum.bands[i]) << " Hz";
    }
  // Only events are compared: a texture's recording may have no calls to divide by.
  if (c.kind == Kind::Events) {
    EXPECT_NEAR(near.soundCallsPerMinute / near.recordingCallsPerMinute, 1.0, kCallsTolerance)
        << near.soundCallsPerMinute << " calls a minute against the recording's "
        << near.recordingCallsPerMinute;
  }
}

// googletest allows only letters, digits and underscores in these names and wants each one once,
// so a new row in kCases needs its own plain name, even if only its format differs.
INSTANTIATE_TEST_SUITE_P(TestSet, ImportTargetTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& p) { return p.param.name; });

// The calls the importer finds are the calls that were made: as many, each where it began.
TEST(FindCalls, FindsTheCallsOfAKnownSequence) {
  const Recording r = testset::Calls(kSeconds, 3);
  TempDir dir;
  const std::string path = dir / "calls.wav";
  std::string error;
  // PCM keeps the timing as it was made; a lossy codec could smear the onsets that are measured
  // here to 0.03 s.
  ASSERT_TRUE(testset::Write(r, path, Format::Wav16, error)) << error;
  Analysis a;
  Failure failure;
  ASSERT_TRUE(Analyse(path, {}, a, failure)) << failure.Text();
  // Has to stop the test when it fails, since the loop indexes both lists with the same i.
  ASSERT_EQ(a.calls.calls.size(), r.onsets.size());
  // Call positions count samples at the rate of the features, which need not be the recording's.
  // At 11025 Hz a start of 4410 would be 0.4 s, where Calls puts its first onset.
  const double rate = a.features->Rate();
  for (size_t i = 0; i < r.onsets.size(); ++i) {
    const report::Call& call = a.calls.calls[i];
    EXPECT_NEAR(static_cast<double>(call.start) / rate, r.onsets[i], 0.03) << "call " << i;
    // The end lies after the last note and within its natural tail.
    EXPECT_GE(static_cast<double>(call.end) / rate, r.ends[i] - 0.03) << "call " << i;
    // Calls leaves at least 0.25 s between this end and the next onset, so an end within the bound
    // cannot run into the next call.
    EXPECT_LE(static_cast<double>(call.end) / rate, r.ends[i] + 0.25) << "call " << i;
  }
}

// Every format the importer promises goes through libsndfile to the same kind of sound.
TEST(Import, ReadsEveryFormat) {
  const Recording r = testset::Calls(12, 5);
  TempDir dir;
  // Holds each value of Format; a new one has to be added here by hand to be tested.
  for (Format f :
       {Format::Wav16, Format::Wav24, Format::Flac, Format::Vorbis, Format::Opus, Format::Mp3}) {
    const std::string path = dir / (std::string("calls.") + testset::Extension(f));
    std::string error;
    ASSERT_TRUE(testset::Write(r, path, f, error)) << error;
    Result result;
    Failure failure;
    ASSERT_TRUE(Import(path, {}, {}, result, failure)) << failure.Text();
    EXPECT_EQ(result.made.kind, Kind::Events) << path;
    ChvFile file;
    EXPECT_EQ(tool::FileProblems(result.sound, file), std::vector<std::string>{}) << path;
    // Both WAV formats use the name calls.wav, so each round clears its file before the next one
    // writes.
    fs::remove(path);
  }
}

// --kind decides over the classification; events need calls to be made of.
TEST(Import, TheKindGivenOverridesTheKindFound) {
  TempDir dir;
  std::string error;
  const std::string calls = dir / "calls.flac", drone = dir / "drone.flac";
  ASSERT_TRUE(testset::Write(testset::Calls(15, 2), calls, Format::Flac, error)) << error;
  ASSERT_TRUE(testset::Write(testset::Drone(15, 2), drone, Format::Flac, error)) << error;
  Result result;
  Failure failure;
  BuildOptions texture;
  texture.kind = Kind::Texture;
  ASSERT_TRUE(Import(calls, texture, {}, result, failure)) << failure.Text();
  EXPECT_EQ(result.made.kind, Kind::Texture);
  EXPECT_NE(result.recipe.find("excerpt = 1"), std::string::npos);
  // Asking for events from a drone must fail with a reason, and not fall back on a texture.
  BuildOptions events;
  events.kind = Kind::Events;
  EXPECT_FALSE(Import(drone, events, {}, result, failure));
  EXPECT_NE(failure.reason.find("holds no calls"), std::string::npos) << failure.reason;
}

// The work reports its progress and stops when asked to.
TEST(Import, ReportsProgressAndStopsWhenCancelled) {
  TempDir dir;
  std::string error;
  const std::string path = dir / "rain.flac";
  ASSERT_TRUE(testset::Write(testset::Rain(10, 4), path, Format::Flac, error)) << error;
  std::vector<double> seen;
  Control control;
  control.progress = [&](double done, std::string_view) { seen.push_back(done); };
  Result result;
  Failure failure;
  // This run has to succeed first: it shows that the recording imports, so the failure of the
  // second run below comes from the cancelling.
  ASSERT_TRUE(Import(path, {}, control, result, failure)) << failure.Text();
  ASSERT_GE(seen.size(), 3u);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_DOUBLE_EQ(seen.back(), 1.0);

  std::atomic<bool> stop{false};
  // The flag is raised from the progress call itself, once past a tenth, so the stop falls in the
  // middle of the work without any timer.
  control.progress = [&](double done, std::string_view) {
    if (done > 0.1) stop = true;
  };
  // control holds only a pointer, so stop has to outlive the import.
  control.cancel = &stop;
  EXPECT_FALSE(Import(path, {}, control, result, failure));
  // A cancelled import is told apart from a refused recording: cancelled is set and badInput is
  // not.
  EXPECT_TRUE(failure.cancelled);
  EXPECT_FALSE(failure.badInput);
}

// A file name that would end a TOML string or a comment line stays inside its string.
TEST(Import, TheRecipeQuotesTheRecordingsName) {
  TempDir dir;
  std::string error;
  // The name on disk is a "b" followed by a backslash, a line break and c.flac. The backslash
  // matters as well as the quotes: unescaped, it would begin an escape in a TOML string.
  const std::string path = dir / "a \"b\"\\\nc.flac";
  ASSERT_TRUE(testset::Write(testset::Drone(8, 1), path, Format::Flac, error)) << error;
  Result result;
  Failure failure;
  ASSERT_TRUE(Import(path, {}, {}, result, failure)) << failure.Text();
  tool::BuiltSound rebuilt;
  tool::Diagnostics diags;
  ASSERT_TRUE(tool::BuildRecipeText(result.recipe, "import.toml", "", rebuilt, diags))
      << diags.Text();
  EXPECT_TRUE(rebuilt.bytes == result.sound);
}

// Bad recordings: each refused with its reason, before any sound is made.
struct Bad {
  // Selects the branch that makes the file and is also the file's name, which has no extension, so
  // nothing in the name tells the reader the format.
  const char* what;
  const char* reason;  // part of the message
};

// Writes one channel in whatever container format names, FLAC included. A failing ASSERT returns
// only from this helper; the caller goes on.
void WriteWav(const std::string& path, uint32_t rate, const std::vector<float>& samples,
              int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16) {
  SF_INFO info{};
  info.samplerate = static_cast<int>(rate);
  info.channels = 1;
  info.format = format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
  sf_write_float(f, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(f);
}

// The slow swell moves the level between 0.7 and 1.3 times amp, so the peak is up to 1.3 * amp:
// 0.39 for 0.3.
std::vector<float> Tone(uint32_t rate, double seconds, double amp) {
  std::vector<float> s(static_cast<size_t>(rate * seconds));
  for (size_t i = 0; i < s.size(); ++i) {
    const auto t = static_cast<double>(i);
    s[i] = static_cast<float>(amp * std::sin(2 * 3.14159265358979 * 440.0 * t / rate) *
                              (1 + 0.3 * std::sin(t * 0.0001)));
  }
  return s;
}

// Cuts bytes off the end and leaves the header, which still declares the full length: half of a 10
// s WAV keeps about 5 s of sound under a header promising 10.
void Truncate(const std::string& path, double keep) {
  const auto size = fs::file_size(path);
  fs::resize_file(path, static_cast<uintmax_t>(static_cast<double>(size) * keep));
}

TEST(Import, RefusesBadRecordingsWithTheReason) {
  TempDir dir;
  const Bad cases[] = {
      {"text", "is not audio that can be read"},
      {"empty", "is not audio that can be read"},
      {"truncated-wav", "is truncated"},
      {"truncated-flac", "is truncated"},
      {"silent", "is silent"},
      {"almost-silent", "is silent"},
      {"short", "lasts 3.0 s; at least 5 s are needed"},
      {"over-an-hour", "lasts 1 h 0 min; at most an hour is read"},
      {"slow-rate", "has a rate of 800 Hz"},
      {"fast-rate", "has a rate of 800000 Hz"},
      {"clipped", "clips"},
      {"huge", "recordings over 4 GB are not read"},
      {"folder", "cannot be read"},
  };
  for (const Bad& b : cases) {
    const std::string path = dir / b.what;
    const std::string what = b.what;
    if (what == "text") {
      // The temporary stream is closed at the end of the statement, so the text is on disk before
      // Analyse opens the file.
      std::ofstream(path) << "[format]\nrate = 11025\n";
    } else if (what == "empty") {
      // The braces matter: with parentheses this would declare a new variable called path and
      // create no file.
      std::ofstream{path};
    } else if (what == "truncated-wav") {
      WriteWav(path, 22050, Tone(22050, 10, 0.3));
      Truncate(path, 0.5);
    } else if (what == "truncated-flac") {
      WriteWav(path, 22050, Tone(22050, 10, 0.3), SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
      Truncate(path, 0.5);
    } else if (what == "silent") {
      WriteWav(path, 22050, std::vector<float>(22050 * 10, 0.0f));
    } else if (what == "almost-silent") {
      // Peaks at 0.00026, 8 or 9 steps of 16 bits: the samples are not zero, so the refusal has to
      // come from the level.
      WriteWav(path, 22050, Tone(22050, 10, 0.0002));
    } else if (what == "short") {
      WriteWav(path, 22050, Tone(22050, 3, 0.3));
    } else if (what == "over-an-hour") {
      // One second over the hour. The rate of 1000 Hz and 8-bit samples keep the file near 3.6 MB.
      WriteWav(path, 1000, Tone(1000, 3601, 0.3), SF_FORMAT_WAV | SF_FORMAT_PCM_U8);
    } else if (what == "slow-rate") {
      WriteWav(path, 800, Tone(800, 10, 0.3));
    } else if (what == "fast-rate") {
      WriteWav(path, 800000, Tone(800000, 6, 0.3));
    } else if (what == "clipped") {
      // The peaks swing between 1.4 and 2.6, so the clamp below flattens the top of each cycle at
      // full scale.
      std::vector<float> s = Tone(22050, 10, 2.0);
      for (float& v : s) v = std::clamp(v, -1.0f, 1.0f);
      WriteWav(path, 22050, s);
    } else if (what == "huge") {
      // A sparse file: as large as it says, without costing the disk.
      WriteWav(path, 22050, Tone(22050, 10, 0.3));
      // 5 GiB, above the limit. The suffix is needed because 5 << 30 does not fit a 32-bit int.
      fs::resize_file(path, 5ull << 30);
    } else if (what == "folder") {
      fs::create_directory(path);
    }
    Analysis a;
    Failure failure;
    EXPECT_FALSE(Analyse(path, {}, a, failure)) << b.what;
    EXPECT_NE(failure.reason.find(b.reason), std::string::npos) << b.what << ": " << failure.reason;
    EXPECT_TRUE(failure.badInput) << b.what;
    // rfind with position 0 looks only at the start, so this asks that the message begin with the
    // path.
    EXPECT_EQ(failure.Text().rfind(path + ": ", 0), 0u) << failure.Text();
    std::error_code ec;
    fs::remove_all(path, ec);
  }
}

}  // namespace
}  // namespace chv::importer

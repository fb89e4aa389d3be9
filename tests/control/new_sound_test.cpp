// A new sound made of a recording: the import's command line and what it says as it runs, the
// sound's name, and what the sound folders already hold under it.
#include "control/new_sound.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/sound_check.h"

namespace chv::test {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

TEST(ImportArguments, ARecordingIsNeverTakenForAnOption) {
  EXPECT_EQ(ImportArguments("/home/u/rain.flac", "/tmp/x/build-1.chv", ""),
            (Args{"import", "/home/u/rain.flac", "-o", "/tmp/x/build-1.chv", "--progress"}));
  EXPECT_EQ(ImportArguments("--force.wav", "out.chv", "events"),
            (Args{"import", "./--force.wav", "-o", "./out.chv", "--progress", "--kind", "events"}));
  // Spaces, quotes and a shell's specials stay one argument, as they are.
  EXPECT_EQ(ImportArguments("/m/a b;$(rm x)'.ogg", "/t/o.chv", "texture").at(1),
            "/m/a b;$(rm x)'.ogg");
}

struct LineCase {
  const char* line;
  ImportLine::Type type;
  double done;
  const char* text;  // the stage, or the why
  const char* kind;
  int samples;
  uint32_t rate;
};

void PrintTo(const LineCase& c, std::ostream* os) {
  *os << '"' << c.line << '"';
}

class ImportLineTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(ImportLineTable, EachLineIsReadForWhatItSays) {
  const LineCase& c = GetParam();
  const ImportLine line = ParseImportLine(c.line);
  EXPECT_EQ(line.type, c.type);
  EXPECT_DOUBLE_EQ(line.done, c.done);
  EXPECT_EQ(line.type == ImportLine::Type::Found ? line.why : line.stage, c.text);
  EXPECT_EQ(line.kind, c.kind);
  EXPECT_EQ(line.samples, c.samples);
  EXPECT_EQ(line.rate, c.rate);
}

using T = ImportLine::Type;
INSTANTIATE_TEST_SUITE_P(
    Lines, ImportLineTable,
    ::testing::Values(LineCase{"progress 0.420 reading\n", T::Progress, 0.42, "reading", "", 0, 0},
                      LineCase{"progress 0.900 making it as loud as the others", T::Progress, 0.9,
                               "making it as loud as the others", "", 0, 0},
                      LineCase{"found events calls 52 45 64 300 52 calls a minute, 45 dB above",
                               T::Found, 0, "52 calls a minute, 45 dB above", "events", 0, 0},
                      LineCase{"found texture level 0 9 0 0 steady", T::Found, 0, "steady",
                               "texture", 0, 0},
                      LineCase{"made texture 10 32000 0", T::Made, 0, "", "texture", 10, 32000},
                      LineCase{"made events 7 22050 52", T::Made, 0, "", "events", 7, 22050},
                      // What is not a line of the protocol is nothing to show.
                      LineCase{"/tmp/x/build-1.chv: texture, 10 samples at 32000 Hz", T::Other, 0,
                               "", "", 0, 0},
                      LineCase{"progress 1.5 reading", T::Other, 0, "", "", 0, 0},
                      LineCase{"progress nan reading", T::Other, 0, "", "", 0, 0},
                      LineCase{"progress 0.5", T::Other, 0, "", "", 0, 0},
                      LineCase{"found birds many", T::Other, 0, "", "", 0, 0},
                      // The English line alone, as an older chvtool wrote it: no measures.
                      LineCase{"found events 52 calls a minute", T::Other, 0, "", "", 0, 0},
                      LineCase{"found events loud 52 45 64 300 why", T::Other, 0, "", "", 0, 0},
                      LineCase{"found events calls 52 45 sixty 300 why", T::Other, 0, "", "",
                               0, 0},
                      LineCase{"made texture 10 32000", T::Other, 0, "", "", 0, 0},
                      LineCase{"made texture ten 32000 0", T::Other, 0, "", "", 0, 0},
                      LineCase{"", T::Other, 0, "", "", 0, 0}));

// What the recording was taken for comes from the measures, worded here so that the dialog
// shows it in the user's language; each reason has its own sentence and its own numbers.
TEST(ImportFoundLine, TheReasonIsWordedFromTheMeasures) {
  const struct {
    const char* line;
    const char* english;
  } cases[] = {
      {"found events calls 52 45 64 300 x",
       "52 calls a minute, 45 dB above the quiet between them, which fills 64% of the time"},
      {"found texture level 3 9 12 40 x", "steady: its level moves within 9 dB"},
      {"found texture gaps 30 20 35 120 x",
       "steady: the quiet between louder moments fills 35% of the time, mostly in gaps of 120 ms"},
  };
  for (const auto& c : cases) {
    const ImportLine line = ParseImportLine(c.line);
    ASSERT_EQ(line.type, ImportLine::Type::Found) << c.line;
    EXPECT_FALSE(line.reason.IsVerbatim()) << "a text to translate";
    EXPECT_EQ(line.reason.English(), c.english);
  }
}

struct NameCase {
  std::string name;
  bool ok;
};

void PrintTo(const NameCase& c, std::ostream* os) {
  *os << '"' << c.name << '"';
}

class SoundNameTable : public ::testing::TestWithParam<NameCase> {};

// A name the dialog accepts is one the loader opens; one it refuses, the loader would refuse
// or could not find.
TEST_P(SoundNameTable, ANewSoundsNameIsOneThePlayerLoads) {
  const NameCase& c = GetParam();
  EXPECT_EQ(SoundNameProblem(c.name).Empty(), c.ok) << SoundNameProblem(c.name).English();
}

INSTANTIATE_TEST_SUITE_P(
    Names, SoundNameTable,
    ::testing::Values(NameCase{"garden", true}, NameCase{"Rain at night", true},
                      NameCase{"río", true}, NameCase{"a.b", true},
                      NameCase{std::string(kSoundNameMax, 'x'), true},
                      NameCase{std::string(kSoundNameMax + 1, 'x'), false},
                      // 20 two-byte letters: 40 bytes, one more than a name holds.
                      NameCase{[] {
                                 std::string s;
                                 for (int i = 0; i < 20; ++i) s += "\xC3\xA9";
                                 return s;
                               }(),
                               false},
                      NameCase{"", false}, NameCase{"a/b", false}, NameCase{"..", false},
                      NameCase{"a..b", false}, NameCase{"end.", false},
                      NameCase{"back\\slash", false}, NameCase{"tab\there", false},
                      NameCase{std::string("nul\0x", 5), false}));

TEST(SoundNameForRecording, TheFileNameMadeIntoAName) {
  EXPECT_EQ(SoundNameForRecording("/home/u/Garden birds.flac"), "Garden birds");
  EXPECT_EQ(SoundNameForRecording("stream.2024.ogg"), "stream.2024");
  EXPECT_EQ(SoundNameForRecording("/x/a..b.wav"), "a.b");
  EXPECT_EQ(SoundNameForRecording("/x/tab\there.mp3"), "tab here");
  // Cut to fit, on a character's boundary, without the dot or space the cut ends on.
  const std::string cut =
      SoundNameForRecording("/x/" + std::string(37, 'a') + " \xC3\xA9" + "b.wav");
  EXPECT_EQ(cut, std::string(37, 'a'));
  EXPECT_EQ(SoundNameForRecording(std::string(38, 'a') + "\xC3\xA9.wav"), std::string(38, 'a'));
  EXPECT_EQ(SoundNameForRecording("/x/..."), "");
}

// The folders as the player searches them: the current one, the user's, the installed ones.
class SoundClashTest : public ::testing::Test {
 protected:
  SoundClashTest() {
    for (const char* d : {"here", "user", "installed"}) fs::create_directories(root / d);
    std::ofstream(root / "here" / "Local.chv") << "x";
    std::ofstream(root / "user" / "Garden.chv") << "x";
    std::ofstream(root / "installed" / "rain.chv") << "x";
    std::ofstream(root / "installed" / "garden.chv") << "x";
  }
  ~SoundClashTest() override { fs::remove_all(root); }
  SoundClash Clash(const char* name) {
    return FindSoundClash(
        {(root / "here").string(), (root / "user").string(), (root / "installed").string()},
        (root / "user").string(), name);
  }
  const fs::path root =
      fs::temp_directory_path() / ("new_sound_test_" + std::to_string(::getpid()));
};

TEST_F(SoundClashTest, TheFirstFolderThatHoldsTheNameSaysWhatSavingWouldDo) {
  using K = SoundClash::Kind;
  EXPECT_EQ(Clash("new").kind, K::None);
  // The user's own sound, whatever the case: replaced, under the name it has.
  EXPECT_EQ(Clash("garden").kind, K::Replaces);
  EXPECT_EQ(Clash("garden").path, (root / "user" / "Garden.chv").string());
  EXPECT_EQ(Clash("RAIN").kind, K::Hides);
  EXPECT_EQ(Clash("RAIN").path, (root / "installed" / "rain.chv").string());
  EXPECT_EQ(Clash("local").kind, K::Hidden);
}

}  // namespace
}  // namespace chv::test

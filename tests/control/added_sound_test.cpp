// The names of added sounds: a file's name becomes the sound's name when the player could open
// it under that name, and the name made up to keep two sounds apart never lets the list, which
// matches saved names by their beginnings, take one sound for another.
#include "control/added_sound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/sound_panel.h"

namespace chv::test {
namespace {

TEST(AddedSoundTest, AFilesNameIsTheSoundsNameWhereThePlayerCouldOpenIt) {
  const std::string long39(39, 'a');
  struct Case {
    std::string path;
    std::string name;  // "" for none
  } const cases[] = {
      {"/home/me/Downloads/garden.chv", "garden"},
      {"garden.chv", "garden"},
      {"/x/Garden Birds.CHV", "Garden Birds"},  // the file's own spelling; the list lowers it
      {"/x/" + long39 + ".chv", long39},
      {"/x/" + long39 + "bc.chv", long39},  // cut to what a name holds
      {"/x/" + std::string(38, 'a') + "\xC3\xA9.chv", std::string(38, 'a')},  // not inside é
      {"/x/" + std::string(37, 'a') + " .b.chv", std::string(37, 'a')},       // no ".." after a cut
      {"/x/.chv", ""},
      {"/x/a..b.chv", ""},
      {"/x/tab\there.chv", ""},
      {"/x/garden.wav", ""},
      {"/x/garden.chv/", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(SoundNameOfFile(c.path), c.name);
  }
}

TEST(AddedSoundTest, ASecondNameNeitherBeginsWithAListedNameNorBeginsOne) {
  const std::vector<std::string> shipped{"birds", "clock", "cricket", "crickets", "rain"};
  struct Case {
    std::string name;
    std::vector<std::string> listed;
    std::string second;
  } const cases[] = {
      {"rain", shipped, "2 rain"},
      {"Rain", {"rain", "2 rain"}, "3 Rain"},
      {"rain", {"rain", "2 rainforest"}, "3 rain"},  // "2 rain" would begin that one
      {"rain", {"rain", "2"}, "3 rain"},             // ... and that one would begin it
      {"rain", {"rain", "2 RAIN", "3 rain"}, "4 rain"},
      {std::string(39, 'a'), {std::string(39, 'a')}, "2 " + std::string(37, 'a')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string second = SecondSoundName(c.name, c.listed);
    EXPECT_EQ(second, c.second);
    // With the second sound listed anywhere, each saved name still finds its own sound.
    for (size_t at = 0; at <= c.listed.size(); ++at) {
      std::vector<std::string> entries = c.listed;
      entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), second);
      for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(SoundPanel::MatchSound(entries, entries[i]), static_cast<int>(i))
            << entries[i] << " with " << second << " at " << at;
    }
  }
}

}  // namespace
}  // namespace chv::test

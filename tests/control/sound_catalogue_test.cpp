// The sound list's catalogue over sound files in memory: each entry judged as loading it would
// judge it, on the spot or on the catalogue's thread, and every file read once.
#include "control/sound_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/files/memory_sound_files.h"
#include "tests/support/chv_builder.h"

namespace chv::test {
namespace {

using State = SoundCatalogue::State;

class SoundCatalogueTest : public ::testing::Test {
 protected:
  SoundCatalogueTest() {
    files.Files()["good.chv"] = Bytes(SimpleSound());
    files.Files()["broken.chv"] = {'n', 'o', 't'};
    ChvFile newer = SimpleSound();
    newer.hasVers = true;
    newer.version = 2;
    files.Files()["newer.chv"] = Bytes(newer);
    // Listed but gone by the time it is read.
    catalogue.Reset({"good", "broken", "newer", "gone"});
  }
  size_t Reads(const std::string& file) const {
    return static_cast<size_t>(
        std::count(files.Requested().begin(), files.Requested().end(), file));
  }
  MemorySoundFiles files;
  SoundCatalogue catalogue{files};
};

TEST_F(SoundCatalogueTest, EachEntryIsJudgedAsLoadingItWouldBeWithTheLoadersMessage) {
  struct Expected {
    State state;
    const char* why;
  };
  const Expected expected[] = {
      {State::Usable, ""},
      {State::Unusable, "can't descend riff\nbroken.chv: only 3 bytes, too few for a RIFF header"},
      {State::Unusable,
       "This sound requires an updated version of Chirrava.\nnewer.chv: format version 2; this "
       "program plays 0 and 1"},
      {State::Unusable, "can't open .chv file\ngone.chv: No such file or directory"},
  };
  for (size_t i = 0; i < catalogue.Size(); ++i)
    EXPECT_EQ(catalogue.At(i).state, State::Unchecked) << i << ": nothing is read up front";
  EXPECT_TRUE(files.Requested().empty());

  std::vector<size_t> reported;
  catalogue.CheckInBackground([&reported](size_t i) { reported.push_back(i); });
  catalogue.WaitChecked();
  EXPECT_EQ(reported, (std::vector<size_t>{0, 1, 2, 3}));
  for (size_t i = 0; i < catalogue.Size(); ++i) {
    SCOPED_TRACE(catalogue.Names()[i]);
    EXPECT_EQ(catalogue.At(i).state, expected[i].state);
    EXPECT_EQ(catalogue.At(i).why.English(), expected[i].why);
    EXPECT_EQ(catalogue.Usable(i), expected[i].state == State::Usable);
  }
  EXPECT_EQ(files.Requested().size(), 4u) << "asking again reads nothing";
}

// The start-up asks about the entries it passes before the thread has got to them: those are
// read on the spot, and the thread does not read them again.
TEST_F(SoundCatalogueTest, AnEntryAnsweredOnTheSpotIsNotReadAgainByTheThread) {
  EXPECT_FALSE(catalogue.Usable(1));
  EXPECT_TRUE(catalogue.Usable(0));
  EXPECT_EQ(catalogue.At(2).state, State::Unchecked);
  catalogue.CheckInBackground({});
  catalogue.WaitChecked();
  for (const char* file : {"good.chv", "broken.chv", "newer.chv", "gone.chv"})
    EXPECT_EQ(Reads(file), 1u) << file;
}

// A new list forgets the old answers; a check of the old list under way ends first.
TEST_F(SoundCatalogueTest, ResetForgetsTheOldAnswers) {
  catalogue.CheckInBackground({});
  catalogue.Reset({"broken", "good"});
  EXPECT_EQ(catalogue.At(0).state, State::Unchecked);
  EXPECT_EQ(catalogue.At(1).state, State::Unchecked);
  catalogue.CheckInBackground({});
  catalogue.WaitChecked();
  EXPECT_EQ(catalogue.At(0).state, State::Unusable);
  EXPECT_EQ(catalogue.At(1).state, State::Usable);
}

// An entry kept in the list after its file went (it is still what the list has chosen) is
// neither read nor usable, and says so to the thread's caller like any other answer.
TEST_F(SoundCatalogueTest, AGoneEntryIsNotReadAndNotUsable) {
  catalogue.MarkGone(0);
  std::vector<size_t> reported;
  catalogue.CheckInBackground([&reported](size_t i) { reported.push_back(i); });
  catalogue.WaitChecked();
  EXPECT_EQ(reported, (std::vector<size_t>{0, 1, 2, 3}));
  EXPECT_EQ(catalogue.At(0).state, State::Gone);
  EXPECT_FALSE(catalogue.Usable(0));
  EXPECT_EQ(Reads("good.chv"), 0u);
  EXPECT_EQ(Reads("broken.chv"), 1u);
}

}  // namespace
}  // namespace chv::test

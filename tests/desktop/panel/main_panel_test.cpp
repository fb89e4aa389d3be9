// The panel's sound list in the whole program: what the start-up chooses and says when the
// saved sound cannot be played or is not there, sounds that cannot be played marked in the
// list and still answered with the loader's messages when chosen, and a file whose name is not
// UTF-8 chosen, saved and chosen again.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>
#include <fstream>
#include <string>
#include <vector>

#include "desktop/panel/latching_button.h"
#include "desktop/panel/sound_list_model.h"
#include "tests/desktop/desktop_fixture.h"
#include "tests/support/chv_builder.h"

namespace chv::test {
namespace {

class PanelSoundListTest : public DesktopTest {
 protected:
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    // The name's own bytes: through a QString one that is not UTF-8 would lose some.
    std::ofstream(Dir() + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  TAppDialog* P() { return frame->Panel(); }
  std::string Dir() const { return dir.path().toStdString(); }
};

// A broken download beside the shipped sounds, listed before them and matching the saved
// name first: the start-up passes over it, says nothing, and loads the shipped sound.
TEST_F(PanelSoundListTest, TheStartUpNeverChoosesASoundThatCannotBePlayed) {
  Write("cricket-new.chv", {'n', 'o', 't'});
  WriteIni("[Setup]\nSound=cricket\n");
  Start();
  ASSERT_LT(P()->SoundModel().RowOf("cricket-new"), P()->SoundModel().RowOf("cricket"));
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  EXPECT_EQ(P()->SelectedSound(), "cricket");
  EXPECT_TRUE(P()->Engine().Engine().Loaded());
  QTest::mouseClick(P()->PlayButton, Qt::LeftButton);
  EXPECT_TRUE(Playing());
}

// The saved sound is nowhere: one box, before the window, naming it and where it was sought.
TEST_F(PanelSoundListTest, AMissingSavedSoundIsNamedWithTheFoldersSearched) {
  WriteIni("[Setup]\nSound=nightjar\n");
  Start();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0], "Chirrava initdat: can't open .chv file\nnightjar.chv: not found in " +
                                Dir() + ", " + CHIRRAVA_SOUNDS_BUILD_DIR);
  EXPECT_EQ(P()->SelectedSound(), "");
  EXPECT_EQ(settings.Sound, "nightjar");
}

// A sound that cannot be played is marked, and choosing it still gets the loader's message,
// and Play then the engine's; the list keeps the choice.
TEST_F(PanelSoundListTest, ASoundThatCannotBePlayedIsMarkedAndAnsweredWhenChosen) {
  Start();
  P()->SoundModel().WaitChecked();
  QComboBox* list = P()->SoundList;
  const int broken = P()->SoundModel().RowOf("broken");
  EXPECT_EQ(list->itemText(broken), QStringLiteral("broken (unusable)"));
  EXPECT_EQ(list->itemText(P()->SoundModel().RowOf("rain")), QStringLiteral("rain"));
  Choose("broken");
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0], "Chirrava initdat: can't descend riff\n" + Dir() +
                                "/broken.chv: only 11 bytes, too few for a RIFF header");
  EXPECT_EQ(list->currentIndex(), broken);
  QTest::mouseClick(P()->PlayButton, Qt::LeftButton);
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[1], "Chirrava bnplay: No sound is loaded.");
}

// After a sound too new for this program, a sound that cannot even be read: Play speaks of
// the sound chosen, not of the one before it.
TEST_F(PanelSoundListTest, PlayAfterATooNewSoundAndABrokenOneSpeaksOfTheBrokenOne) {
  ChvFile newer = SimpleSound();
  newer.hasVers = true;
  newer.version = 2;
  Write("newer.chv", Bytes(newer));
  Start();
  Choose("newer");
  EXPECT_TRUE(boxes.shown.empty()) << "a too-new sound is reported by Play";
  Choose("broken");
  ASSERT_EQ(boxes.shown.size(), 1u);
  QTest::mouseClick(P()->PlayButton, Qt::LeftButton);
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[1], "Chirrava bnplay: No sound is loaded.");
  EXPECT_TRUE(P()->StopButton->Latched());
}

// The list shows the name with a replacement character, but the name it hands on is the
// file's own: the sound loads, plays, is saved, and is chosen again at the next start.
TEST_F(PanelSoundListTest, ASoundWhoseNameIsNotUtf8IsChosenSavedAndChosenAgain) {
  const std::string name = "bad\xFFutf";
  Write(name + ".chv", Bytes(SimpleSound()));
  Start();
  const int row = P()->SoundModel().RowOf(name);
  ASSERT_GE(row, 0);
  EXPECT_EQ(P()->SoundList->itemText(row), QString::fromUtf8("bad\xEF\xBF\xBDutf"));
  Choose(name.c_str());
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  EXPECT_EQ(P()->SelectedSound(), name);
  EXPECT_EQ(settings.Sound, name);
  QTest::mouseClick(P()->PlayButton, Qt::LeftButton);
  EXPECT_TRUE(Playing());
  ASSERT_TRUE(frame->close());
  EXPECT_NE(Ini().find("\nSound=" + name + "\n"), std::string::npos) << Ini();

  app.reset();
  settings = TSettings{};
  Start();
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  EXPECT_EQ(P()->SelectedSound(), name);
  EXPECT_TRUE(P()->Engine().Engine().Loaded());
}

}  // namespace
}  // namespace chv::test

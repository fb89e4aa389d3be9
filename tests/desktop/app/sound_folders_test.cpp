// The sound list follows the sound folders while the program runs, on the offscreen platform
// with real folders: a sound put into the user's sound folder (made after the start) appears
// in the list, one taken away leaves it, and the chosen one that goes stays chosen, marked.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <memory>

#include "desktop/app/application.h"
#include "desktop/panel/latching_button.h"
#include "desktop/panel/main_panel.h"
#include "desktop/panel/sound_list_model.h"
#include "desktop/windows/main_window.h"
#include "platform/wave/offline/offline_wave_out.h"
#include "settings/settings.h"
#include "tests/desktop/box_watcher.h"
#include "tests/desktop/event_loop.h"

namespace chv::test {
namespace {

namespace fs = std::filesystem;

class NoSaver final : public SaverProbe {
 public:
  bool IsSaverRunning() override { return false; }
};

// The program with the user's sound folder (not there yet) first on its search path, then the
// shipped sounds.
class SoundFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    userFolder = dir.filePath(QStringLiteral("share/chirrava/sounds")).toStdString();
    app = std::make_unique<Susurra>(
        settings, std::make_unique<PosixProfileFiles>(dir.path().toStdString()),
        std::vector<std::string>{userFolder, CHIRRAVA_SOUNDS_BUILD_DIR}, device, saver);
    app->Start();
    panel = app->MainWindow()->Panel();
    RunUntilIdle();
  }
  SoundListModel& Model() { return panel->SoundModel(); }
  std::string Shown(int row) {
    return Model().data(Model().index(row), Qt::DisplayRole).toString().toStdString();
  }
  // Puts a copy of a shipped sound into the user's folder under name, as a file manager would.
  void Drop(const std::string& shipped, const std::string& name) {
    fs::create_directories(userFolder);
    fs::copy_file(std::string(CHIRRAVA_SOUNDS_BUILD_DIR) + "/" + shipped + ".chv",
                  userFolder + "/" + name + ".chv");
  }

  TSettings settings;
  BoxWatcher boxes;
  QTemporaryDir dir;
  std::string userFolder;
  OfflineWaveOut device;
  NoSaver saver;
  std::unique_ptr<Susurra> app;
  TAppDialog* panel = nullptr;
};

TEST_F(SoundFoldersTest, ASoundDroppedIntoTheUserFolderIsListedAndTheChoiceStays) {
  ASSERT_EQ(Model().RowOf("mine"), -1);
  const std::string chosen = panel->SelectedSound();
  ASSERT_FALSE(chosen.empty());
  Drop("rain", "mine");
  // A bounded wait for the list to change: the folder's change, settled, then the listing.
  ASSERT_TRUE(RunUntil([&] { return Model().RowOf("mine") >= 0; }, 10000));
  EXPECT_EQ(Model().RowOf("mine"), 0);  // the user's folder comes first
  EXPECT_EQ(panel->SelectedSound(), chosen);
  Model().WaitChecked();
  EXPECT_EQ(Shown(0), "mine");  // checked, and playable
  // And another, into the folder that is now watched itself.
  Drop("surf", "second");
  ASSERT_TRUE(RunUntil([&] { return Model().RowOf("second") >= 0; }, 10000));
  EXPECT_EQ(panel->SelectedSound(), chosen);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(SoundFoldersTest, TheChosenSoundThatGoesStaysChosenMarkedAndPlaysOn) {
  Drop("rain", "mine");
  Drop("surf", "other");
  ASSERT_TRUE(RunUntil([&] { return Model().RowOf("other") >= 0; }, 10000));
  panel->SoundList->setCurrentIndex(Model().RowOf("mine"));
  QTest::mouseClick(panel->PlayButton, Qt::LeftButton);
  ASSERT_TRUE(device.IsOpen());

  fs::remove(userFolder + "/mine.chv");
  ASSERT_TRUE(
      RunUntil([&] { return Shown(panel->SoundList->currentIndex()) == "mine (gone)"; }, 10000));
  EXPECT_EQ(panel->SelectedSound(), "mine");
  EXPECT_TRUE(device.IsOpen()) << "what is loaded plays on";
  EXPECT_EQ(Model().data(Model().index(Model().RowOf("mine")), Qt::ToolTipRole).toString(),
            QString::fromLatin1(SoundListModel::kGoneWhy));

  // Another sound that goes simply leaves the list.
  fs::remove(userFolder + "/other.chv");
  ASSERT_TRUE(RunUntil([&] { return Model().RowOf("other") < 0; }, 10000));
  EXPECT_EQ(panel->SelectedSound(), "mine");

  // Choosing another sound drops the gone one and plays the new choice.
  panel->SoundList->setCurrentIndex(Model().RowOf("rain"));
  EXPECT_EQ(Model().RowOf("mine"), -1);
  EXPECT_EQ(panel->SelectedSound(), "rain");
  EXPECT_TRUE(device.IsOpen());
  EXPECT_EQ(settings.Sound, "rain");
  EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
}  // namespace chv::test

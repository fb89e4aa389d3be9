// The settings saved while the program runs, against a record, a "playing" flag and a folder
// of the test's own. A change is seen when the event loop comes to wait (Idle).
#include "desktop/app/settings_keeper.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "tests/desktop/counting_profile_files.h"
#include "tests/desktop/event_loop.h"

namespace chv::test {
namespace {

using namespace std::chrono_literals;

class SettingsKeeperTest : public ::testing::Test {
 protected:
  std::string IniPath() const { return dir.filePath(QStringLiteral("chirrava.ini")).toStdString(); }
  std::string Ini() const {
    std::ifstream in(IniPath());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void Idle() { RunUntilIdle(); }
  // The sound plays, then stops.
  void PlayAndStop() {
    playing = true;
    Idle();
    playing = false;
    Idle();
    keeper.WaitIdle();
  }

  QTemporaryDir dir;
  std::atomic<int> writes{0};
  CountingProfileFiles files{dir.path().toStdString(), writes};
  TSettings settings = DefaultSettings();
  bool playing = false;
  // A delay no test waits for, unless it sets a short one.
  SettingsKeeper keeper{settings, files, DefaultSettingsFile, [this] { return playing; }, 1h};
};

TEST_F(SettingsKeeperTest, NothingChangedIsNothingWrittenAlsoAtAStop) {
  keeper.Resume(true);
  Idle();
  EXPECT_FALSE(keeper.Due());
  PlayAndStop();
  EXPECT_EQ(writes, 0);
}

// Changes wait for the delay, which each further change starts again; a stop writes at once,
// once, the record as it stands, and not on the window's thread.
TEST_F(SettingsKeeperTest, AStopWritesTheChangesWaitingForTheirDelayAtOnce) {
  keeper.Resume(true);
  playing = true;
  Idle();
  for (const int16_t volume : {int16_t{51}, int16_t{52}, int16_t{53}}) {
    settings.Volume = volume;
    Idle();
    EXPECT_TRUE(keeper.Due());
  }
  keeper.WaitIdle();
  EXPECT_EQ(writes, 0);
  playing = false;
  Idle();
  keeper.WaitIdle();
  EXPECT_EQ(writes, 1);
  EXPECT_NE(Ini().find("\nVolume=53\n"), std::string::npos) << Ini();
  EXPECT_NE(files.LastWriter(), std::this_thread::get_id());
  EXPECT_FALSE(keeper.Due());
  PlayAndStop();
  EXPECT_EQ(writes, 1) << "the file holds the record already";
}

TEST_F(SettingsKeeperTest, AChangeIsWrittenOnceItsDelayHasPassed) {
  keeper.SetDelay(10ms);
  keeper.Resume(true);
  settings.TimerData.Enable = 1;
  ASSERT_TRUE(RunUntil([this] { return writes > 0; }));
  keeper.WaitIdle();
  EXPECT_EQ(writes, 1);
  EXPECT_NE(Ini().find("\nTimer Enable=1\n"), std::string::npos) << Ini();
  Idle();
  EXPECT_FALSE(keeper.Due());
}

TEST_F(SettingsKeeperTest, AChangeUndoneBeforeItsDelayIsNotWritten) {
  keeper.Resume(true);
  settings.Sound = "rain";
  Idle();
  ASSERT_TRUE(keeper.Due());
  settings.Sound = "cricket";
  Idle();
  EXPECT_FALSE(keeper.Due());
  PlayAndStop();
  EXPECT_EQ(writes, 0);
}

// A failed write says nothing (closing reports it) and leaves the record to be written again:
// the next stop tries, also without a further change.
TEST_F(SettingsKeeperTest, AFailedWriteIsSilentAndTheNextStopTriesAgain) {
  std::ofstream(IniPath()) << "[Setup]\nVolume=1\n";
  ASSERT_EQ(::chmod(IniPath().c_str(), 0444), 0);
  keeper.Resume(true);
  settings.Volume = 70;
  PlayAndStop();
  EXPECT_EQ(Ini(), "[Setup]\nVolume=1\n");
  ASSERT_EQ(::chmod(IniPath().c_str(), 0644), 0);
  PlayAndStop();
  EXPECT_NE(Ini().find("Volume=70\n"), std::string::npos) << Ini();
}

// While the program writes the file itself nothing is queued; what it wrote needs no write.
TEST_F(SettingsKeeperTest, PausedItWatchesNothingAndResumesFromWhatTheProgramWrote) {
  keeper.Resume(true);
  settings.Volume = 60;
  Idle();
  ASSERT_TRUE(keeper.Due());
  keeper.Pause();
  EXPECT_FALSE(keeper.Due());
  settings.Volume = 61;
  Idle();
  EXPECT_FALSE(keeper.Due());
  keeper.Resume(true);
  PlayAndStop();
  EXPECT_EQ(writes, 0);
  keeper.Resume(false);  // the program's own write failed
  PlayAndStop();
  EXPECT_EQ(writes, 1);
}

}  // namespace
}  // namespace chv::test

// The real desktop program reacting to the X server's screen saver: started on an Xvfb of the
// test's own, with a private session bus (so that no desktop's services answer) and a
// PulseAudio daemon of its own, set to stop the sound when the saver starts and to play it
// again when the saver ends. Whether it plays is read from the daemon's list of streams.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/e2e/desktop_session.h"

namespace chv::test::e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

class DesktopSaverOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access("/usr/bin/xset", X_OK) != 0) GTEST_SKIP() << "SKIPPED: xset is not installed";
    const std::string noPulse = PulseUnavailableReason();
    if (!noPulse.empty()) GTEST_SKIP() << "SKIPPED: " << noPulse;
    std::string why;
    if (!session.Start(why)) GTEST_SKIP() << "SKIPPED: " << why;
  }

  bool Xset(const char* what) const {
    return RunToEnd({"/usr/bin/xset", "-display", session.Display(), "s", what}, {}, seconds(20)) ==
           0;
  }

  // Waits until the daemon has a stream playing (or none): the program opens one to play and
  // closes it when it stops.
  bool WaitForStream(bool playing) const {
    SpawnOptions o;
    o.env = session.Daemon().ClientEnv();
    o.stdoutPath = session.Home() + "/streams.txt";
    const auto end = std::chrono::steady_clock::now() + seconds(30);
    while (std::chrono::steady_clock::now() < end) {
      if (RunToEnd({"pactl", "list", "short", "sink-inputs"}, o, seconds(5)) == 0 &&
          ReadText(o.stdoutPath).empty() != playing)
        return true;
      std::this_thread::sleep_for(milliseconds(100));
    }
    return false;
  }

  DesktopSession session{{.sessionBus = true}};
};

TEST_F(DesktopSaverOnX, StopsWhileTheSaverRunsAndPlaysWhenItEnds) {
  DesktopSession::WriteSettings(
      session.Home(),
      "[Setup]\nPlay On Start-up=1\n[ScreenSaver]\nScreenActive=-1\nScreenInactive=1\n");
  std::string why;
  Child program;
  const std::string err = session.Home() + "/chirrava.err";
  ASSERT_TRUE(session.Launch(program, session.Home(), err, why)) << why;

  ASSERT_TRUE(WaitForStream(true)) << "did not play at start-up: " << ReadText(err);
  ASSERT_TRUE(Xset("activate"));
  EXPECT_TRUE(WaitForStream(false)) << "still playing with the saver on";
  ASSERT_TRUE(Xset("reset"));
  EXPECT_TRUE(WaitForStream(true)) << "not playing again after the saver";
  ASSERT_TRUE(program.Running()) << ReadText(err);

  program.Signal(SIGTERM);
  ASSERT_TRUE(program.Wait(seconds(20)));
  EXPECT_EQ(program.ExitStatus(), 0);
  EXPECT_EQ(ReadText(err), "");
}

}  // namespace
}  // namespace chv::test::e2e

// The real desktop program reacting to the X server's screen saver: started on an Xvfb of the
// test's own, with a private session bus (so that no desktop's services answer) and a
// PulseAudio daemon of its own, set to stop the sound when the saver starts and to play it
// again when the saver ends. Whether it plays is read from the daemon's list of streams.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "tests/e2e/pulse_daemon.h"
#include "tests/support/announcing_server.h"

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
    if (!StartXvfb(xvfb, display, why)) GTEST_SKIP() << "SKIPPED: " << why;
    if (!StartSessionBus(bus, busAddress, why)) GTEST_SKIP() << "SKIPPED: " << why;
    if (!daemon.Start(why)) GTEST_SKIP() << "SKIPPED: cannot start a PulseAudio daemon: " << why;
    ASSERT_TRUE(home.Ok());
    mkdir((home.Path() + "/config").c_str(), 0700);
    mkdir((home.Path() + "/config/chirrava").c_str(), 0700);
    mkdir((home.Path() + "/data").c_str(), 0700);
  }

  EnvChanges ProgramEnv() const {
    EnvChanges env = daemon.ClientEnv();
    env["DISPLAY"] = display;
    env["WAYLAND_DISPLAY"] = std::nullopt;
    env["XDG_SESSION_TYPE"] = "x11";
    env["QT_QPA_PLATFORM"] = "xcb";
    env["DBUS_SESSION_BUS_ADDRESS"] = busAddress;
    env["HOME"] = home.Path();
    env["XDG_CONFIG_HOME"] = home.Path() + "/config";
    env["XDG_DATA_HOME"] = home.Path() + "/data";
    return env;
  }

  bool Xset(const char* what) const {
    return RunToEnd({"/usr/bin/xset", "-display", display, "s", what}, {}, seconds(20)) == 0;
  }

  // Waits until the daemon has a stream playing (or none): the program opens one to play and
  // closes it when it stops.
  bool WaitForStream(bool playing) const {
    SpawnOptions o;
    o.env = daemon.ClientEnv();
    o.stdoutPath = home.Path() + "/streams.txt";
    const auto end = std::chrono::steady_clock::now() + seconds(30);
    while (std::chrono::steady_clock::now() < end) {
      if (RunToEnd({"pactl", "list", "short", "sink-inputs"}, o, seconds(5)) == 0 &&
          ReadText(o.stdoutPath).empty() != playing)
        return true;
      std::this_thread::sleep_for(milliseconds(100));
    }
    return false;
  }

  AnnouncingServer xvfb, bus;
  std::string display, busAddress;
  PulseDaemon daemon{44100};
  TempDir home{"chirrava-saver-home"};
};

TEST_F(DesktopSaverOnX, StopsWhileTheSaverRunsAndPlaysWhenItEnds) {
  std::ofstream(home.Path() + "/config/chirrava/chirrava.ini")
      << "[Setup]\nPlay On Start-up=1\n[ScreenSaver]\nScreenActive=-1\nScreenInactive=1\n";
  std::string why;
  Child program;
  SpawnOptions o;
  o.env = ProgramEnv();
  o.stderrPath = home.Path() + "/chirrava.err";
  ASSERT_TRUE(program.Start({ExecutableDir() + "/chirrava"}, o, why)) << why;

  ASSERT_TRUE(WaitForStream(true)) << "did not play at start-up: " << ReadText(o.stderrPath);
  ASSERT_TRUE(Xset("activate"));
  EXPECT_TRUE(WaitForStream(false)) << "still playing with the saver on";
  ASSERT_TRUE(Xset("reset"));
  EXPECT_TRUE(WaitForStream(true)) << "not playing again after the saver";
  ASSERT_TRUE(program.Running()) << ReadText(o.stderrPath);

  program.Signal(SIGTERM);
  ASSERT_TRUE(program.Wait(seconds(20)));
  EXPECT_EQ(program.ExitStatus(), 0);
  EXPECT_EQ(ReadText(o.stderrPath), "");
}

}  // namespace
}  // namespace chv::test::e2e

// The real desktop program on a real X server (Xvfb, no window manager) with a PulseAudio
// daemon of the test's own: pressed with xdotool as a user would, heard at the sink's monitor,
// closed from its File menu, and its settings file read back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "tests/e2e/pcm_compare.h"
#include "tests/e2e/pulse_daemon.h"

namespace chv::test::e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

bool OnPath(const std::string& program) {
  return RunToEnd({"sh", "-c", "command -v " + program}, {}, seconds(5)) == 0;
}

off_t FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

// An X server of the test's own on a display number it picks itself.
class Xvfb {
 public:
  bool Start(std::string& why) {
    SpawnOptions o;
    o.stdoutPath = dir_.Path() + "/display";
    o.stderrPath = dir_.Path() + "/xvfb.log";
    if (!server_.Start({"Xvfb", "-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten",
                        "tcp"},
                       o, why))
      return false;
    const auto end = std::chrono::steady_clock::now() + seconds(20);
    while (std::chrono::steady_clock::now() < end && server_.Running()) {
      std::string text = ReadText(o.stdoutPath);
      if (!text.empty() && text.back() == '\n') {
        display_ = ":" + text.substr(0, text.size() - 1);
        return true;
      }
      std::this_thread::sleep_for(milliseconds(20));
    }
    why = "Xvfb did not start: " + ReadText(o.stderrPath);
    return false;
  }
  const std::string& Display() const { return display_; }
  // The server goes away, as a display does when it dies.
  void Kill() { server_.Signal(SIGKILL); }

 private:
  TempDir dir_{"chirrava-xvfb"};
  Child server_;
  std::string display_;
};

class DesktopOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool"})
      if (!OnPath(tool)) GTEST_SKIP() << "SKIPPED: " << tool << " is not installed";
    const std::string noPulse = PulseUnavailableReason();
    if (!noPulse.empty()) GTEST_SKIP() << "SKIPPED: " << noPulse;
    std::string why;
    if (!x.Start(why)) GTEST_SKIP() << "SKIPPED: " << why;
    if (!daemon.Start(why)) GTEST_SKIP() << "SKIPPED: cannot start a PulseAudio daemon: " << why;
    ASSERT_TRUE(home.Ok());
    mkdir((home.Path() + "/config").c_str(), 0700);
    mkdir((home.Path() + "/data").c_str(), 0700);
  }

  EnvChanges ProgramEnv() const {
    EnvChanges env = daemon.ClientEnv();
    env["DISPLAY"] = x.Display();
    env["WAYLAND_DISPLAY"] = std::nullopt;
    env["QT_QPA_PLATFORM"] = "xcb";
    env["HOME"] = home.Path();
    env["XDG_CONFIG_HOME"] = home.Path() + "/config";
    env["XDG_DATA_HOME"] = home.Path() + "/data";
    return env;
  }

  // Runs xdotool against this display; its standard output, or nullopt when it failed.
  std::optional<std::string> XDo(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    SpawnOptions o;
    o.env = ProgramEnv();
    o.stdoutPath = home.Path() + "/xdotool.out";
    if (RunToEnd(argv, o, seconds(30)) != 0) return std::nullopt;
    return ReadText(o.stdoutPath);
  }
  // The id of the program's visible main window, once it is there.
  std::string MainWindow() const {
    const std::string found =
        XDo({"search", "--sync", "--onlyvisible", "--name", "^Chirrava$"}).value_or("");
    return found.substr(0, found.find('\n'));
  }

  void TearDown() override { daemon.Freeze(false); }

  std::string WriteSettings(const std::string& text) const {
    const std::string dir = home.Path() + "/config/chirrava";
    mkdir(dir.c_str(), 0700);
    std::ofstream(dir + "/chirrava.ini") << text;
    return dir + "/chirrava.ini";
  }

  Xvfb x;
  PulseDaemon daemon{44100};
  TempDir home{"chirrava-desktop-home"};
};

TEST_F(DesktopOnX, PlayIsHeardAndExitSavesTheSettings) {
  std::string why;
  Child program;
  SpawnOptions o;
  o.env = ProgramEnv();
  o.stderrPath = home.Path() + "/chirrava.err";
  ASSERT_TRUE(program.Start({ExecutableDir() + "/chirrava"}, o, why)) << why;

  const std::string window = MainWindow();
  ASSERT_FALSE(window.empty()) << "no window: " << ReadText(o.stderrPath);

  // The sound output is loaded at the first Play, not before.
  const std::string maps = "/proc/" + std::to_string(program.Pid()) + "/maps";
  for (const char* library : {"chirrava-live.so", "libpulse", "libSDL2"})
    EXPECT_EQ(ReadText(maps).find(library), std::string::npos) << library << " before Play";

  const std::string recording = home.Path() + "/monitor.raw";
  Child recorder;
  ASSERT_TRUE(daemon.StartRecording(recording, recorder, why)) << why;
  // No window manager gives the focus: the test does, as a click would.
  ASSERT_TRUE(XDo({"windowfocus", "--sync", window}));
  ASSERT_TRUE(XDo({"key", "--clearmodifiers", "alt+p"}));

  // Two seconds of the sink's monitor, which records only while something plays.
  const off_t wanted = 2 * 44100 * 4;
  const auto deadline = std::chrono::steady_clock::now() + seconds(30);
  while (FileSize(recording) < wanted && program.Running() &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(milliseconds(20));
  recorder.Stop();
  ASSERT_TRUE(program.Running()) << ReadText(o.stderrPath);
  Pcm pcm;
  ASSERT_TRUE(ReadRawStereo16(recording, pcm));
  ASSERT_GT(pcm.Frames(), 0u) << "nothing reached the sink";
  EXPECT_GT(Peak(pcm, 0, pcm.Frames()), 500) << "the sink heard only silence";
  EXPECT_NE(ReadText(maps).find("chirrava-live.so"), std::string::npos);

  ASSERT_TRUE(XDo({"key", "--clearmodifiers", "alt+f"}));
  std::this_thread::sleep_for(milliseconds(300));  // the menu opens
  ASSERT_TRUE(XDo({"key", "--clearmodifiers", "x"}));
  ASSERT_TRUE(program.Wait(seconds(20))) << "Alt+F, X did not close the program";
  EXPECT_TRUE(program.Exited());
  EXPECT_EQ(program.ExitStatus(), 0);
  EXPECT_EQ(ReadText(o.stderrPath), "");

  std::ifstream ini(home.Path() + "/config/chirrava/chirrava.ini");
  ASSERT_TRUE(ini) << "no settings file";
  std::set<std::string> keys;
  for (std::string line; std::getline(ini, line);)
    if (auto eq = line.find('='); eq != std::string::npos) keys.insert(line.substr(0, eq));
  EXPECT_EQ(keys.size(), 21u);
  EXPECT_TRUE(keys.count("Sound"));
}

// A second copy started while the first runs ends at once with status 0, opens no window and
// writes nothing; the first is still there.
TEST_F(DesktopOnX, SecondCopyEndsAtOnce) {
  std::string why;
  Child first;
  SpawnOptions o;
  o.env = ProgramEnv();
  ASSERT_TRUE(first.Start({ExecutableDir() + "/chirrava"}, o, why)) << why;
  ASSERT_FALSE(MainWindow().empty());
  SpawnOptions second;
  second.env = ProgramEnv();
  second.stderrPath = home.Path() + "/second.err";
  EXPECT_EQ(RunToEnd({ExecutableDir() + "/chirrava"}, second, seconds(20)), 0)
      << ReadText(second.stderrPath);
  EXPECT_EQ(FileSize(home.Path() + "/config/chirrava/chirrava.ini"), 0);
  const std::string windows =
      XDo({"search", "--onlyvisible", "--name", "^Chirrava$"}).value_or("");
  EXPECT_EQ(std::count(windows.begin(), windows.end(), '\n'), 1) << windows;
  EXPECT_TRUE(first.Running());
  first.Signal(SIGTERM);
  ASSERT_TRUE(first.Wait(seconds(20)));
  EXPECT_EQ(first.ExitStatus(), 0);
  EXPECT_GT(FileSize(home.Path() + "/config/chirrava/chirrava.ini"), 0);  // the signal saved
}

// Quit while playing, and start the program again at once: the first copy may still be
// letting its fade be heard, but it no longer claims to be the running copy, so the new one
// opens a window of its own instead of asking the leaving one to come forward.
TEST_F(DesktopOnX, ACopyStartedRightAfterQuitOpensItsWindow) {
  WriteSettings("[Setup]\nPlay On Start-up=1\n");
  std::string why;
  Child first;
  SpawnOptions o;
  o.env = ProgramEnv();
  o.stderrPath = home.Path() + "/first.err";
  ASSERT_TRUE(first.Start({ExecutableDir() + "/chirrava"}, o, why)) << why;
  const std::string window = MainWindow();
  ASSERT_FALSE(window.empty()) << "no window: " << ReadText(o.stderrPath);
  std::this_thread::sleep_for(milliseconds(1500));  // playing by now
  ASSERT_TRUE(XDo({"windowfocus", "--sync", window}));
  ASSERT_TRUE(XDo({"key", "--clearmodifiers", "ctrl+q"}));
  // The first window is gone (and the fade goes on) when the second copy starts.
  const auto end = std::chrono::steady_clock::now() + seconds(10);
  while (!XDo({"search", "--onlyvisible", "--name", "^Chirrava$"}).value_or("").empty() &&
         std::chrono::steady_clock::now() < end) {
  }
  Child second;
  SpawnOptions o2 = o;
  o2.stderrPath = home.Path() + "/second.err";
  ASSERT_TRUE(second.Start({ExecutableDir() + "/chirrava"}, o2, why)) << why;
  EXPECT_FALSE(MainWindow().empty()) << "the second copy opened no window";
  EXPECT_TRUE(second.Running());
  ASSERT_TRUE(first.Wait(seconds(20)));
  EXPECT_EQ(first.ExitStatus(), 0) << ReadText(o.stderrPath);
  second.Signal(SIGTERM);
  ASSERT_TRUE(second.Wait(seconds(20)));
  EXPECT_EQ(second.ExitStatus(), 0) << ReadText(o2.stderrPath);
}

// A stop signal (SIGTERM at logout, SIGHUP when the terminal goes) with the settings folder
// gone and a file where it was, so the write fails: the program reports it on standard
// error, with the box's text, and ends; it never waits on a box that nobody may answer, also
// when one it showed earlier is still open.
TEST_F(DesktopOnX, AStopSignalWithTheSettingsFolderGoneEndsWithoutWaitingOnABox) {
  struct Case {
    const char* name;
    int signal;
    bool boxOpenBefore;  // File > Save Settings has already shown its "File Error" box
  } const cases[] = {
      {"SIGTERM", SIGTERM, false},
      {"SIGHUP while a box is open", SIGHUP, true},
  };
  const std::string folder = home.Path() + "/config/chirrava";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunToEnd({"rm", "-rf", folder}, {}, seconds(10));
    WriteSettings("[Setup]\nVolume=40\n");
    std::string why;
    Child program;
    SpawnOptions o;
    o.env = ProgramEnv();
    o.stderrPath = home.Path() + "/chirrava.err";
    ASSERT_TRUE(program.Start({ExecutableDir() + "/chirrava"}, o, why)) << why;
    const std::string window = MainWindow();
    ASSERT_FALSE(window.empty()) << "no window: " << ReadText(o.stderrPath);
    RunToEnd({"rm", "-rf", folder}, {}, seconds(10));
    std::ofstream(folder) << "in the way\n";
    if (c.boxOpenBefore) {
      ASSERT_TRUE(XDo({"windowfocus", "--sync", window}));
      ASSERT_TRUE(XDo({"key", "--clearmodifiers", "alt+f"}));
      std::this_thread::sleep_for(milliseconds(300));  // the menu opens
      ASSERT_TRUE(XDo({"key", "--clearmodifiers", "s"}));
      ASSERT_TRUE(XDo({"search", "--sync", "--onlyvisible", "--name", "^File Error$"}))
          << "no box: " << ReadText(o.stderrPath);
    }
    program.Signal(c.signal);
    ASSERT_TRUE(program.Wait(seconds(20))) << "the program waits on a box nobody answers";
    EXPECT_TRUE(program.Exited());
    EXPECT_EQ(program.ExitStatus(), 0);
    EXPECT_EQ(ReadText(o.stderrPath), "chirrava: File Error: File write not successful.\n");
    EXPECT_EQ(ReadText(folder), "in the way\n");
    RunToEnd({"rm", "-f", folder}, {}, seconds(10));
  }
}

// The X server goes away while the program runs (a display that dies, a session that ends
// without asking): Qt ends the program at once, without closing it. A change made a few seconds
// before is in the settings file all the same.
TEST_F(DesktopOnX, AChangeOutlivesTheDisplay) {
  const std::string ini = WriteSettings("[Setup]\nVolume=40\n");
  std::string why;
  Child program;
  SpawnOptions o;
  o.env = ProgramEnv();
  o.stderrPath = home.Path() + "/chirrava.err";
  ASSERT_TRUE(program.Start({ExecutableDir() + "/chirrava"}, o, why)) << why;
  const std::string window = MainWindow();
  ASSERT_FALSE(window.empty()) << "no window: " << ReadText(o.stderrPath);
  ASSERT_TRUE(XDo({"windowfocus", "--sync", window}));
  ASSERT_TRUE(XDo({"key", "--clearmodifiers", "alt+v"}));  // the Volume slider
  ASSERT_TRUE(XDo({"key", "--clearmodifiers", "Up"}));
  const auto deadline = std::chrono::steady_clock::now() + seconds(20);
  while (ReadText(ini).find("\nVolume=41\n") == std::string::npos && program.Running() &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(milliseconds(50));
  EXPECT_NE(ReadText(ini).find("\nVolume=41\n"), std::string::npos)
      << "not saved while running: " << ReadText(ini);
  x.Kill();
  ASSERT_TRUE(program.Wait(seconds(20))) << "the program outlived its display";
  EXPECT_NE(program.ExitStatus(), 0) << "it was not closed, it was ended";
  EXPECT_NE(ReadText(ini).find("\nVolume=41\n"), std::string::npos) << ReadText(ini);
}

// A sound server that stops answering (SIGSTOP) while the sound plays: Stop, the keyboard and
// closing still work, because no wait on the server is unbounded on the window's thread.
TEST_F(DesktopOnX, AFrozenServerDoesNotFreezeTheWindow) {
  const std::string ini = WriteSettings("[Setup]\nPlay On Start-up=1\n");
  std::string why;
  Child program;
  SpawnOptions o;
  o.env = ProgramEnv();
  o.stderrPath = home.Path() + "/chirrava.err";
  ASSERT_TRUE(program.Start({ExecutableDir() + "/chirrava"}, o, why)) << why;
  const std::string window = MainWindow();
  ASSERT_FALSE(window.empty()) << "no window: " << ReadText(o.stderrPath);
  std::this_thread::sleep_for(milliseconds(1500));  // playing by now
  daemon.Freeze(true);
  ASSERT_TRUE(XDo({"windowfocus", "--sync", window}));
  ASSERT_TRUE(XDo({"key", "--clearmodifiers", "alt+s"}));    // Stop: a close on the frozen server
  const auto sent = std::chrono::steady_clock::now();
  // Keys wait in the X queue while Stop runs, and are taken in order once it has returned.
  ASSERT_TRUE(XDo({"key", "--clearmodifiers", "ctrl+t"}));
  ASSERT_TRUE(XDo({"key", "--clearmodifiers", "ctrl+q"}));
  ASSERT_TRUE(program.Wait(seconds(20))) << "the program hung on the frozen server";
  EXPECT_LT(std::chrono::steady_clock::now() - sent, seconds(10));
  EXPECT_EQ(program.ExitStatus(), 0) << ReadText(o.stderrPath);
  EXPECT_NE(ReadText(ini).find("Timer Enable=1"), std::string::npos) << ReadText(ini);
}

}  // namespace
}  // namespace chv::test::e2e

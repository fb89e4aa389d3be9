// The real desktop program and the session around it: an Xvfb and a session bus of the test's
// own (which the test may stop), its single-instance socket and folder, and the stop signals.
// No sound server: SDL's dummy driver plays.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/announcing_server.h"
#include "tests/support/processes.h"

namespace chv::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

bool OnPath(const std::string& program) {
  return RunToEnd({"sh", "-c", "command -v " + program}, {}, seconds(5)) == 0;
}

class SessionServices : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "dbus-daemon"})
      if (!OnPath(tool)) GTEST_SKIP() << "SKIPPED: " << tool << " is not installed";
    std::string why;
    if (!StartXvfb(xvfb, display, why)) GTEST_SKIP() << "SKIPPED: " << why;
    if (!StartSessionBus(bus, busAddress, why)) GTEST_SKIP() << "SKIPPED: " << why;
    ASSERT_TRUE(home.Ok());
    for (const char* d : {"/config", "/config/chirrava", "/data", "/run", "/home", "/tmp"})
      ASSERT_EQ(mkdir((home.Path() + d).c_str(), 0700), 0) << d;
  }
  void TearDown() override {
    if (bus.Pid() > 0) kill(bus.Pid(), SIGCONT);
  }

  EnvChanges ProgramEnv() const {
    return {
        {"QT_QPA_PLATFORM", std::string("xcb")},
        {"DISPLAY", display},
        {"WAYLAND_DISPLAY", std::nullopt},
        {"DBUS_SESSION_BUS_ADDRESS", busAddress},
        {"XDG_RUNTIME_DIR", home.Path() + "/run"},
        {"TMPDIR", home.Path() + "/tmp"},
        {"HOME", home.Path() + "/home"},
        {"XDG_CONFIG_HOME", home.Path() + "/config"},
        {"XDG_DATA_HOME", home.Path() + "/data"},
        {"PULSE_SERVER", "unix:" + home.Path() + "/no-sound-server"},
        {"SDL_AUDIODRIVER", std::string("dummy")},
    };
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
  // The id of the first visible window of that title, once there is one (at most 30 s).
  std::string Window(const std::string& title) const {
    const std::string found =
        XDo({"search", "--sync", "--onlyvisible", "--name", "^" + title + "$"}).value_or("");
    return found.substr(0, found.find('\n'));
  }
  // The program's environment without a runtime directory: the single-instance claim goes
  // into a folder in $TMPDIR.
  EnvChanges EnvWithoutRuntimeDir() const {
    EnvChanges env = ProgramEnv();
    env["XDG_RUNTIME_DIR"] = std::nullopt;
    return env;
  }
  std::string TmpFolder() const {
    return home.Path() + "/tmp/chirrava-" + std::to_string(getuid());
  }
  void FreezeBus(bool frozen) const { kill(bus.Pid(), frozen ? SIGSTOP : SIGCONT); }
  // The running copy's PlaybackStatus as a media client reads it; empty when it does not
  // answer.
  std::string PlaybackStatus() const {
    SpawnOptions o;
    o.env = ProgramEnv();
    o.stdoutPath = home.Path() + "/status.out";
    if (RunToEnd({"dbus-send", "--session", "--print-reply", "--reply-timeout=5000",
                  "--dest=org.mpris.MediaPlayer2.chirrava", "/org/mpris/MediaPlayer2",
                  "org.freedesktop.DBus.Properties.Get", "string:org.mpris.MediaPlayer2.Player",
                  "string:PlaybackStatus"},
                 o, seconds(20)) != 0)
      return {};
    const std::string out = ReadText(o.stdoutPath);
    for (const char* status : {"Playing", "Stopped"})
      if (out.find(std::string("\"") + status + "\"") != std::string::npos) return status;
    return {};
  }
  // Waits until PlaybackStatus() says `status`.
  bool StatusBecomes(const std::string& status) const {
    const auto end = std::chrono::steady_clock::now() + seconds(30);
    while (std::chrono::steady_clock::now() < end) {
      if (PlaybackStatus() == status) return true;
      std::this_thread::sleep_for(milliseconds(100));
    }
    return false;
  }
  std::string Ini() const { return ReadText(home.Path() + "/config/chirrava/chirrava.ini"); }
  static size_t Keys(const std::string& ini) {
    std::set<std::string> keys;
    std::istringstream in(ini);
    for (std::string line; std::getline(in, line);)
      if (auto eq = line.find('='); eq != std::string::npos) keys.insert(line.substr(0, eq));
    return keys.size();
  }

  // A connection to the running copy's socket, made without waiting; -1 when none can be made
  // now.
  int Connect() const {
    const std::string path = home.Path() + "/run/chirrava.socket";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, path.data(), path.size());
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) return fd;
    ::close(fd);
    return -1;
  }
  // Waits until the running copy listens on its socket.
  bool Listening() const {
    const auto end = std::chrono::steady_clock::now() + seconds(30);
    while (std::chrono::steady_clock::now() < end) {
      if (const int fd = Connect(); fd >= 0) {
        ::close(fd);
        return true;
      }
      std::this_thread::sleep_for(milliseconds(20));
    }
    return false;
  }

  AnnouncingServer xvfb, bus;
  std::string display, busAddress;
  TempDir home{"chirrava-session-home"};
};

// Idle connections to the single-instance socket, nearly as many as the program may have
// descriptors (1,009 under a limit of 1,024): a later copy still gets its answer,
// and a stop signal still writes the settings, with nothing on standard error.
TEST_F(SessionServices, AFloodOfIdleConnectionsNeitherShutsOutALaterCopyNorLosesTheSettings) {
  std::string why;
  Child program;
  SpawnOptions o;
  o.env = ProgramEnv();
  o.stderrPath = home.Path() + "/chirrava.err";
  ASSERT_TRUE(program.Start(
      {"sh", "-c", "ulimit -n 1024 && exec \"$0\"", ExecutableDir() + "/chirrava"}, o, why))
      << why;
  ASSERT_TRUE(Listening()) << ReadText(o.stderrPath);

  std::vector<int> idle;
  const auto end = std::chrono::steady_clock::now() + seconds(30);
  while (idle.size() < 1009 && std::chrono::steady_clock::now() < end) {
    if (const int fd = Connect(); fd >= 0)
      idle.push_back(fd);
    else
      std::this_thread::sleep_for(
          milliseconds(1));  // its queue is full: the program is taking them
  }

  SpawnOptions later = o;
  later.stderrPath = home.Path() + "/later.err";
  EXPECT_EQ(RunToEnd({ExecutableDir() + "/chirrava"}, later, seconds(20)), 0)
      << "the later copy got no answer: " << ReadText(later.stderrPath);
  ASSERT_TRUE(program.Running()) << ReadText(o.stderrPath);
  program.Signal(SIGTERM);
  ASSERT_TRUE(program.Wait(seconds(20)));
  for (int fd : idle) ::close(fd);
  EXPECT_EQ(program.ExitStatus(), 0);
  EXPECT_EQ(ReadText(o.stderrPath), "");
  EXPECT_EQ(Keys(Ini()), 21u) << Ini();
}

// Without a runtime directory, a folder for the claim that others can open is refused: a box
// says why (the window never opens), standard error says the same, and the program ends with
// a failure status without touching the settings.
TEST_F(SessionServices, AClaimFolderThatOthersCanOpenIsRefusedWithABoxAndAMessage) {
  ASSERT_EQ(mkdir(TmpFolder().c_str(), 0700), 0);
  ASSERT_EQ(chmod(TmpFolder().c_str(), 0777), 0);
  std::string why;
  Child program;
  SpawnOptions o;
  o.env = EnvWithoutRuntimeDir();
  o.stderrPath = home.Path() + "/chirrava.err";
  ASSERT_TRUE(program.Start({ExecutableDir() + "/chirrava"}, o, why)) << why;
  const std::string box = Window("Chirrava cannot start");
  ASSERT_FALSE(box.empty()) << "no box: " << ReadText(o.stderrPath);
  EXPECT_TRUE(XDo({"search", "--onlyvisible", "--name", "^Chirrava$"}).value_or("").empty())
      << "the main window opened";
  ASSERT_TRUE(XDo({"windowfocus", "--sync", box}));
  ASSERT_TRUE(XDo({"key", "--clearmodifiers", "Return"}));
  ASSERT_TRUE(program.Wait(seconds(20))) << "the program went on after the box";
  EXPECT_TRUE(program.Exited());
  EXPECT_EQ(program.ExitStatus(), 1);
  // (Qt says on its own that it has no runtime directory.)
  EXPECT_NE(ReadText(o.stderrPath)
                .find("chirrava: Chirrava cannot make sure that only one copy of it runs.\n" +
                      TmpFolder() +
                      " can be opened by other users (mode 0777).\nSet XDG_RUNTIME_DIR or TMPDIR "
                      "to a folder that only you can open, or have that one removed.\n"),
            std::string::npos)
      << ReadText(o.stderrPath);
  EXPECT_EQ(Ini(), "");
}

// Another user owns the folder and holds the lock in it. The program used
// to take itself for a later copy and end with status 0 after a few seconds, without a word.
// A stop signal closes the box.
TEST_F(SessionServices, AnotherUsersClaimFolderHoldingItsLockIsRefused) {
  if (getuid() != 0) GTEST_SKIP() << "SKIPPED: only root can give a folder to another user";
  ASSERT_EQ(mkdir(TmpFolder().c_str(), 0700), 0);
  const std::string lock = TmpFolder() + "/chirrava.lock";
  const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  ASSERT_EQ(chown(lock.c_str(), 65534, 65534), 0);
  ASSERT_EQ(chown(TmpFolder().c_str(), 65534, 65534), 0);
  std::string why;
  Child program;
  SpawnOptions o;
  o.env = EnvWithoutRuntimeDir();
  o.stderrPath = home.Path() + "/chirrava.err";
  ASSERT_TRUE(program.Start({ExecutableDir() + "/chirrava"}, o, why)) << why;
  EXPECT_FALSE(Window("Chirrava cannot start").empty()) << "no box: " << ReadText(o.stderrPath);
  program.Signal(SIGTERM);
  ASSERT_TRUE(program.Wait(seconds(20))) << "the box stayed after the stop signal";
  close(fd);
  EXPECT_TRUE(program.Exited());
  EXPECT_EQ(program.ExitStatus(), 1);
  EXPECT_NE(ReadText(o.stderrPath).find(TmpFolder() + " belongs to another user (uid 65534)."),
            std::string::npos)
      << ReadText(o.stderrPath);
}

// The session bus stopped (SIGSTOP) before the program starts: it used to wait in its first
// connection for good, with no window and deaf to SIGTERM. Now the window opens, the screen
// saver's services are not asked, and a stop signal closes it the normal way.
TEST_F(SessionServices, AFrozenSessionBusNeitherKeepsTheWindowAwayNorHoldsUpAStopSignal) {
  std::ofstream(home.Path() + "/config/chirrava/chirrava.ini")
      << "[ScreenSaver]\nScreenActive=-1\nScreenInactive=1\n";
  FreezeBus(true);
  std::string why;
  Child program;
  SpawnOptions o;
  o.env = ProgramEnv();
  o.stderrPath = home.Path() + "/chirrava.err";
  ASSERT_TRUE(program.Start({ExecutableDir() + "/chirrava"}, o, why)) << why;
  const std::string window = Window("Chirrava");
  ASSERT_FALSE(window.empty()) << "no window: " << ReadText(o.stderrPath);
  EXPECT_NE(
      ReadText(o.stderrPath)
          .find("chirrava: the session bus does not answer: running without it (no media keys)\n"),
      std::string::npos)
      << ReadText(o.stderrPath);
  std::this_thread::sleep_for(milliseconds(1500));  // the first ticks ask the screen saver
  program.Signal(SIGTERM);
  ASSERT_TRUE(program.Wait(seconds(20))) << "the stop signal was not taken";
  EXPECT_TRUE(program.Exited()) << "ended by signal " << program.TermSignal();
  EXPECT_EQ(program.ExitStatus(), 0);
  EXPECT_EQ(Keys(Ini()), 21u) << Ini();
}

// The launcher's Play/Stop action while the session bus is stopped: the later copy reaches the
// first through the single-instance socket and ends; once the bus runs again, the first
// copy's media player says it plays.
TEST_F(SessionServices, ALaterCopysToggleReachesTheFirstWhileTheBusIsFrozen) {
  std::string why;
  Child program;
  SpawnOptions o;
  o.env = ProgramEnv();
  o.stderrPath = home.Path() + "/chirrava.err";
  ASSERT_TRUE(program.Start({ExecutableDir() + "/chirrava"}, o, why)) << why;
  ASSERT_FALSE(Window("Chirrava").empty()) << "no window: " << ReadText(o.stderrPath);
  ASSERT_TRUE(StatusBecomes("Stopped")) << "no media player on the bus";
  FreezeBus(true);
  SpawnOptions later = o;
  later.stderrPath = home.Path() + "/later.err";
  EXPECT_EQ(RunToEnd({ExecutableDir() + "/chirrava", "--toggle"}, later, seconds(20)), 0)
      << "the later copy hung on the frozen bus: " << ReadText(later.stderrPath);
  FreezeBus(false);
  EXPECT_TRUE(StatusBecomes("Playing")) << ReadText(o.stderrPath);
  program.Signal(SIGTERM);
  ASSERT_TRUE(program.Wait(seconds(20)));
  EXPECT_EQ(program.ExitStatus(), 0) << ReadText(o.stderrPath);
}

// The bus stops while the program runs, and the sound is then started (SDL's audio sets up a
// connection of its own to the stopped bus, on a thread that never comes back, and an exit
// handler would wait for it): a stop signal still ends the program, having written the
// settings.
TEST_F(SessionServices, AStopSignalEndsTheProgramWhenTheBusStoppedUnderIt) {
  std::string why;
  Child program;
  SpawnOptions o;
  o.env = ProgramEnv();
  o.stderrPath = home.Path() + "/chirrava.err";
  ASSERT_TRUE(program.Start({ExecutableDir() + "/chirrava"}, o, why)) << why;
  ASSERT_FALSE(Window("Chirrava").empty()) << "no window: " << ReadText(o.stderrPath);
  FreezeBus(true);
  SpawnOptions later = o;
  later.stderrPath = home.Path() + "/later.err";
  ASSERT_EQ(RunToEnd({ExecutableDir() + "/chirrava", "--toggle"}, later, seconds(20)), 0);
  std::this_thread::sleep_for(milliseconds(1000));  // the Play the request posted runs
  program.Signal(SIGTERM);
  ASSERT_TRUE(program.Wait(seconds(20))) << "the stop signal did not end the program";
  EXPECT_TRUE(program.Exited()) << "ended by signal " << program.TermSignal();
  EXPECT_EQ(program.ExitStatus(), 0);
  EXPECT_EQ(Keys(Ini()), 21u) << Ini();
}

// A stop signal while the start-up's box is open (the saved sound cannot be opened, before
// the window shows): the program writes its settings and ends. It used to write them and go
// on: once the box was answered, the window opened and the program ran.
TEST_F(SessionServices, AStopSignalWhileTheStartUpBoxIsOpenEndsTheProgram) {
  ASSERT_EQ(mkdir((home.Path() + "/data/chirrava").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((home.Path() + "/data/chirrava/sounds").c_str(), 0700), 0);
  std::ofstream(home.Path() + "/data/chirrava/sounds/broken.chv") << "not a sound";
  std::ofstream(home.Path() + "/config/chirrava/chirrava.ini")
      << "[Setup]\nSound=broken\nVolume=40\n";
  std::string why;
  Child program;
  SpawnOptions o;
  o.env = ProgramEnv();
  o.stderrPath = home.Path() + "/chirrava.err";
  ASSERT_TRUE(program.Start({ExecutableDir() + "/chirrava"}, o, why)) << why;
  ASSERT_FALSE(Window("Chirrava initdat").empty()) << "no box: " << ReadText(o.stderrPath);
  program.Signal(SIGTERM);
  ASSERT_TRUE(program.Wait(seconds(20))) << "the program went on after the stop signal";
  EXPECT_TRUE(program.Exited()) << "ended by signal " << program.TermSignal();
  EXPECT_EQ(program.ExitStatus(), 0);
  EXPECT_EQ(Keys(Ini()), 21u) << Ini();
  EXPECT_NE(Ini().find("Volume=40"), std::string::npos) << Ini();
}

}  // namespace
}  // namespace chv::test

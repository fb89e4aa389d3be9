// The real desktop program and the session around it (tests/e2e/desktop_session.h): an Xvfb
// and a session bus of the test's own (which the test may stop), its single-instance socket
// and folder, and the stop signals. No sound server: SDL's dummy driver plays.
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
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/desktop_session.h"

namespace chv::test::e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Without a runtime directory the single-instance claim goes into a folder in $TMPDIR.
const EnvChanges kNoRuntimeDir{{"XDG_RUNTIME_DIR", std::nullopt}};

class SessionServices : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string missing; !OnPath({"Xvfb", "xdotool", "dbus-daemon"}, missing))
      GTEST_SKIP() << "SKIPPED: " << missing << " is not installed";
    std::string why;
    if (!session.Start(why)) GTEST_SKIP() << "SKIPPED: " << why;
  }

  const std::string& Home() const { return session.Home(); }
  std::string Err() const { return Home() + "/chirrava.err"; }
  std::string LaterErr() const { return Home() + "/later.err"; }
  // Starts the program with its standard error into Err().
  bool Launch(Child& program, std::string& why, const EnvChanges& extraEnv = {}) const {
    return session.Launch(program, Home(), Err(), why, {"chirrava"}, extraEnv);
  }
  // A later copy with these arguments, run to its end (at most 20 s), its standard error into
  // LaterErr(): its exit status, or -1.
  int RunLater(const std::vector<std::string>& args = {}) const {
    std::vector<std::string> command{"chirrava"};
    command.insert(command.end(), args.begin(), args.end());
    return session.Run(Home(), LaterErr(), command, seconds(20));
  }
  // Where the single-instance claim goes without a runtime directory (kNoRuntimeDir).
  std::string TmpFolder() const {
    return session.TmpDir() + "/chirrava-" + std::to_string(getuid());
  }
  // Waits until the running copy's media player says `status`.
  bool StatusBecomes(const std::string& status) const {
    const auto end = std::chrono::steady_clock::now() + seconds(30);
    while (std::chrono::steady_clock::now() < end) {
      if (session.PlaybackStatus(Home()) == status) return true;
      std::this_thread::sleep_for(milliseconds(100));
    }
    return false;
  }
  // What `playerctl --player=chirrava args` prints, without its last newline; nullopt when it
  // fails.
  std::optional<std::string> Player(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{"playerctl", "--player=chirrava"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::optional<std::string> out = session.Tool(Home(), argv, seconds(20));
    if (out && !out->empty() && out->back() == '\n') out->pop_back();
    return out;
  }
  // Waits (at most 20 s) until playerctl's status is `status`, while the program runs.
  bool PlayerSays(Child& program, const std::string& status) const {
    const auto end = std::chrono::steady_clock::now() + seconds(20);
    while (std::chrono::steady_clock::now() < end && program.Running()) {
      if (Player({"status"}) == status) return true;
      std::this_thread::sleep_for(milliseconds(100));
    }
    return false;
  }
  std::string Ini() const { return ReadText(DesktopSession::SettingsPath(Home())); }
  size_t Keys() const { return DesktopSession::SavedKeys(Home()).size(); }
  // A stop signal ends the program the normal way, with every setting written; stuck: what
  // it means when the program goes on.
  void ExpectAStopSignalEndsIt(Child& program, const char* stuck) const {
    program.Signal(SIGTERM);
    ASSERT_TRUE(program.Wait(seconds(20))) << stuck;
    EXPECT_TRUE(program.Exited()) << "ended by signal " << program.TermSignal();
    EXPECT_EQ(program.ExitStatus(), 0) << ReadText(Err());
    EXPECT_EQ(Keys(), DesktopSession::kKeysSaved) << Ini();
  }

  // A connection to the running copy's socket, made without waiting; -1 when none can be made
  // now.
  int Connect() const {
    const std::string path = session.RuntimeDir() + "/chirrava.socket";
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

  DesktopSession session{{.sessionBus = true, .soundServer = false, .ownTmpDir = true}};
};

// Idle connections to the single-instance socket, nearly as many as the program may have
// descriptors (1,009 under a limit of 1,024): a later copy still gets its answer,
// and a stop signal still writes the settings, with nothing on standard error.
TEST_F(SessionServices, AFloodOfIdleConnectionsNeitherShutsOutALaterCopyNorLosesTheSettings) {
  std::string why;
  Child program;
  SpawnOptions o = session.Spawning(Home(), Err());
  o.openFiles = 1024;
  ASSERT_TRUE(DesktopSession::Launch(program, o, why)) << why;
  ASSERT_TRUE(Listening()) << ReadText(Err());
  // The flood means something only under that limit.
  const std::string limits = ReadText("/proc/" + std::to_string(program.Pid()) + "/limits");
  const size_t line = limits.find("Max open files");
  ASSERT_NE(line, std::string::npos) << limits;
  std::istringstream numbers(limits.substr(line + std::strlen("Max open files")));
  std::string soft, hard;
  numbers >> soft >> hard;
  ASSERT_EQ(soft + " " + hard, "1024 1024") << limits;

  std::vector<int> idle;
  const auto end = std::chrono::steady_clock::now() + seconds(30);
  while (idle.size() < 1009 && std::chrono::steady_clock::now() < end) {
    if (const int fd = Connect(); fd >= 0)
      idle.push_back(fd);
    else
      std::this_thread::sleep_for(
          milliseconds(1));  // its queue is full: the program is taking them
  }

  EXPECT_EQ(RunLater(), 0) << "the later copy got no answer: " << ReadText(LaterErr());
  ASSERT_TRUE(program.Running()) << ReadText(Err());
  ExpectAStopSignalEndsIt(program, "the stop signal was not taken");
  for (int fd : idle) ::close(fd);
  EXPECT_EQ(ReadText(Err()), "");
}

// Without a runtime directory, a folder for the claim that others can open is refused: a box
// says why (the window never opens), standard error says the same, and the program ends with
// a failure status without touching the settings.
TEST_F(SessionServices, AClaimFolderThatOthersCanOpenIsRefusedWithABoxAndAMessage) {
  ASSERT_EQ(mkdir(TmpFolder().c_str(), 0700), 0);
  ASSERT_EQ(chmod(TmpFolder().c_str(), 0777), 0);
  std::string why;
  Child program;
  ASSERT_TRUE(Launch(program, why, kNoRuntimeDir)) << why;
  const std::string box = session.Window(Home(), "Chirrava cannot start");
  ASSERT_FALSE(box.empty()) << "no box: " << ReadText(Err());
  EXPECT_TRUE(
      session.XDo(Home(), {"search", "--onlyvisible", "--name", "^Chirrava$"}).value_or("").empty())
      << "the main window opened";
  ASSERT_TRUE(session.XDo(Home(), {"windowfocus", "--sync", box}));
  ASSERT_TRUE(session.XDo(Home(), {"key", "--clearmodifiers", "Return"}));
  ASSERT_TRUE(program.Wait(seconds(20))) << "the program went on after the box";
  EXPECT_TRUE(program.Exited());
  EXPECT_EQ(program.ExitStatus(), 1);
  // (Qt says on its own that it has no runtime directory.)
  EXPECT_NE(
      ReadText(Err()).find(
          "chirrava: Chirrava cannot make sure that only one copy of it runs.\n" + TmpFolder() +
          " can be opened by other users (mode 0777).\nSet XDG_RUNTIME_DIR or TMPDIR "
          "to a folder that only you can open, or have that one removed.\n"),
      std::string::npos)
      << ReadText(Err());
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
  ASSERT_TRUE(Launch(program, why, kNoRuntimeDir)) << why;
  EXPECT_FALSE(session.Window(Home(), "Chirrava cannot start").empty())
      << "no box: " << ReadText(Err());
  program.Signal(SIGTERM);
  ASSERT_TRUE(program.Wait(seconds(20))) << "the box stayed after the stop signal";
  close(fd);
  EXPECT_TRUE(program.Exited());
  EXPECT_EQ(program.ExitStatus(), 1);
  EXPECT_NE(ReadText(Err()).find(TmpFolder() + " belongs to another user (uid 65534)."),
            std::string::npos)
      << ReadText(Err());
}

// The session bus stopped (SIGSTOP) before the program starts: it used to wait in its first
// connection for good, with no window and deaf to SIGTERM. Now the window opens, the screen
// saver's services are not asked, and a stop signal closes it the normal way.
TEST_F(SessionServices, AFrozenSessionBusNeitherKeepsTheWindowAwayNorHoldsUpAStopSignal) {
  DesktopSession::WriteSettings(Home(), "[ScreenSaver]\nScreenActive=-1\nScreenInactive=1\n");
  session.FreezeBus(true);
  std::string why;
  Child program;
  ASSERT_TRUE(Launch(program, why)) << why;
  const std::string window = session.MainWindow(Home());
  ASSERT_FALSE(window.empty()) << "no window: " << ReadText(Err());
  EXPECT_NE(ReadText(Err()).find(
                "chirrava: the session bus does not answer: running without it (no media keys)\n"),
            std::string::npos)
      << ReadText(Err());
  std::this_thread::sleep_for(milliseconds(1500));  // the first ticks ask the screen saver
  ExpectAStopSignalEndsIt(program, "the stop signal was not taken");
}

// The launcher's Play/Stop action while the session bus is stopped: the later copy reaches the
// first through the single-instance socket and ends; once the bus runs again, the first
// copy's media player says it plays.
TEST_F(SessionServices, ALaterCopysToggleReachesTheFirstWhileTheBusIsFrozen) {
  std::string why;
  Child program;
  ASSERT_TRUE(Launch(program, why)) << why;
  ASSERT_FALSE(session.MainWindow(Home()).empty()) << "no window: " << ReadText(Err());
  ASSERT_TRUE(StatusBecomes("Stopped")) << "no media player on the bus";
  session.FreezeBus(true);
  EXPECT_EQ(RunLater({"--toggle"}), 0)
      << "the later copy hung on the frozen bus: " << ReadText(LaterErr());
  session.FreezeBus(false);
  EXPECT_TRUE(StatusBecomes("Playing")) << ReadText(Err());
  program.Signal(SIGTERM);
  ASSERT_TRUE(program.Wait(seconds(20)));
  EXPECT_EQ(program.ExitStatus(), 0) << ReadText(Err());
}

// The bus stops while the program runs, and the sound is then started (SDL's audio sets up a
// connection of its own to the stopped bus, on a thread that never comes back, and an exit
// handler would wait for it): a stop signal still ends the program, having written the
// settings.
TEST_F(SessionServices, AStopSignalEndsTheProgramWhenTheBusStoppedUnderIt) {
  std::string why;
  Child program;
  ASSERT_TRUE(Launch(program, why)) << why;
  ASSERT_FALSE(session.MainWindow(Home()).empty()) << "no window: " << ReadText(Err());
  session.FreezeBus(true);
  ASSERT_EQ(RunLater({"--toggle"}), 0);
  std::this_thread::sleep_for(milliseconds(1000));  // the Play the request posted runs
  ExpectAStopSignalEndsIt(program, "the stop signal did not end the program");
}

// A stop signal while the start-up's box is open (the saved sound cannot be opened, before
// the window shows): the program writes its settings and ends. It used to write them and go
// on: once the box was answered, the window opened and the program ran.
TEST_F(SessionServices, AStopSignalWhileTheStartUpBoxIsOpenEndsTheProgram) {
  ASSERT_EQ(mkdir((Home() + "/data/chirrava").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((Home() + "/data/chirrava/sounds").c_str(), 0700), 0);
  std::ofstream(Home() + "/data/chirrava/sounds/broken.chv") << "not a sound";
  DesktopSession::WriteSettings(Home(), "[Setup]\nSound=broken\nVolume=40\n");
  std::string why;
  Child program;
  ASSERT_TRUE(Launch(program, why)) << why;
  ASSERT_FALSE(session.Window(Home(), "Chirrava initdat").empty()) << "no box: " << ReadText(Err());
  ExpectAStopSignalEndsIt(program, "the program went on after the stop signal");
  EXPECT_NE(Ini().find("Volume=40"), std::string::npos) << Ini();
}

// Media keys and desktop widgets: playerctl finds the program on the bus, reads its sound and
// state, starts and stops it; a later copy's --toggle (the launcher's Play/Stop action) stops
// it; the bus's Quit, called as desktop shells call it (waiting for the answer), ends it the
// normal way, writing its settings.
TEST_F(SessionServices, MediaKeysALaterCopysToggleAndQuitReachTheProgram) {
  if (std::string missing; !OnPath({"playerctl", "dbus-send"}, missing))
    GTEST_SKIP() << "SKIPPED: " << missing << " is not installed";
  std::string why;
  Child program;
  ASSERT_TRUE(Launch(program, why)) << why;
  ASSERT_TRUE(PlayerSays(program, "Stopped")) << "no media player: " << ReadText(Err());
  EXPECT_EQ(Player({"metadata", "xesam:title"}), "cricket");

  // Each step from the state the one before it left.
  const struct {
    const char* command;
    const char* status;
  } steps[] = {{"play-pause", "Playing"}, {"play-pause", "Stopped"}, {"play", "Playing"}};
  for (const auto& step : steps) {
    ASSERT_TRUE(Player({step.command})) << step.command;
    ASSERT_TRUE(PlayerSays(program, step.status))
        << step.command << " did not lead to " << step.status << ": " << ReadText(Err());
  }

  ASSERT_EQ(RunLater({"--toggle"}), 0) << ReadText(LaterErr());
  ASSERT_TRUE(PlayerSays(program, "Stopped")) << "--toggle did not stop it: " << ReadText(Err());

  ASSERT_TRUE(session.Tool(
      Home(),
      {"dbus-send", "--session", "--print-reply", "--dest=org.mpris.MediaPlayer2.chirrava",
       "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2.Quit"},
      seconds(20)))
      << "Quit got no answer: " << ReadText(Err());
  ASSERT_TRUE(program.Wait(seconds(20))) << "Quit did not end the program";
  EXPECT_TRUE(program.Exited()) << "ended by signal " << program.TermSignal();
  EXPECT_EQ(program.ExitStatus(), 0) << ReadText(Err());
  EXPECT_NE(("\n" + Ini()).find("\nSound=cricket"), std::string::npos)
      << "no settings written at Quit: " << Ini();
}

}  // namespace
}  // namespace chv::test::e2e

#pragma once
// The desktop program started as the end-to-end tests and the desktop benchmark start it: on
// an X server of its own (Xvfb, no window manager) with a PulseAudio daemon of its own (or,
// when asked, with no sound server at all), with a private session bus when asked (so that no
// desktop's services answer), and with a home folder of its own, so that it starts as on a
// first run or from the settings it is given. Everything it started goes when the session goes.
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/pulse_daemon.h"
#include "tests/support/announcing_server.h"
#include "tests/support/processes.h"

namespace chv::test::e2e {

class DesktopSession {
 public:
  struct Options {
    // A private session bus (which FreezeBus can stop); else the caller's, as inherited.
    bool sessionBus = false;
    // A PulseAudio daemon (Daemon()); else no sound server answers and SDL's dummy driver
    // plays, for tests of what the program does around the sound, not of the sound.
    bool soundServer = true;
    // TMPDIR is a folder of the session's (TmpDir()), where the program keeps what it would
    // keep in the runtime folder when it has none; else the caller's, as inherited.
    bool ownTmpDir = false;
  };
  DesktopSession() : DesktopSession(Options{}) {}
  explicit DesktopSession(Options options);
  // A frozen bus is let go before it is killed.
  ~DesktopSession() { FreezeBus(false); }

  // Starts the X server, the sound server and the bus; false with the reason (the tests skip
  // then). Also makes the first home folder, Home().
  bool Start(std::string& why);

  // A home folder: config/chirrava/ (the settings folder) and data/ in it; with settings,
  // config/chirrava/chirrava.ini holds them. Home() is the first one; NewHome() makes another.
  const std::string& Home() const { return home_; }
  std::string NewHome(const std::string& settings = {});
  // The settings file in home's settings folder.
  static std::string SettingsPath(const std::string& home);
  // Writes the settings file in home's settings folder; its path.
  static std::string WriteSettings(const std::string& home, const std::string& text);
  // How many keys the program writes into its settings file: every setting.
  static constexpr size_t kKeysSaved = 21;
  // The keys in home's settings file (none when there is no file).
  static std::set<std::string> SavedKeys(const std::string& home);

  // The environment of a program of the session living in home: this display, this sound
  // server (or none), this bus, the session's runtime folder (and TMPDIR), home's XDG folders.
  EnvChanges Env(const std::string& home) const;
  // How a program of the session living in home is started: Env(home) changed by extraEnv,
  // its standard error into stderrPath ("" for none).
  SpawnOptions Spawning(const std::string& home, const std::string& stderrPath,
                        const EnvChanges& extraEnv = {}) const;

  // Starts command (a program in this executable's folder, the desktop program by default,
  // and its arguments) in home, as Spawning says. False with the reason.
  bool Launch(Child& child, const std::string& home, const std::string& stderrPath,
              std::string& why, std::vector<std::string> command = {"chirrava"},
              const EnvChanges& extraEnv = {}) const;
  // Starts command as above with options made by Spawning and changed by the caller (a limit,
  // say). False with the reason.
  static bool Launch(Child& child, const SpawnOptions& options, std::string& why,
                     std::vector<std::string> command = {"chirrava"});
  // Runs command as Launch starts it, to its end (at most timeout): its exit status, or -1
  // when it did not start, did not exit normally or ran too long (and was killed).
  int Run(const std::string& home, const std::string& stderrPath, std::vector<std::string> command,
          std::chrono::milliseconds timeout) const;

  // Runs a tool (argv, found on PATH) with Env(home) to its end (at most timeout); its
  // standard output, or nullopt when it failed.
  std::optional<std::string> Tool(const std::string& home, const std::vector<std::string>& argv,
                                  std::chrono::milliseconds timeout) const;
  // Runs xdotool on this display with Env(home); its standard output, or nullopt when it
  // failed.
  std::optional<std::string> XDo(const std::string& home,
                                 const std::vector<std::string>& args) const;
  // The id of the first visible window named title, once there is one (at most 30 s); "" if
  // none came.
  std::string Window(const std::string& home, const std::string& title) const;
  // The id of the program's visible main window, once it is there (at most 30 s); "" if not.
  std::string MainWindow(const std::string& home) const { return Window(home, "Chirrava"); }
  // File > Open Settings in window, the path typed into the dialog and Enter, as a user does
  // with the keyboard; returns once the dialog has gone from the screen, which may be before
  // the program has read the file: wait for what it does with it. False when a step failed.
  bool OpenSettings(const std::string& home, const std::string& window,
                    const std::string& path) const;
  // The PlaybackStatus of the copy running on this bus, as a media client reads it: "Playing"
  // or "Stopped"; empty when it does not answer.
  std::string PlaybackStatus(const std::string& home) const;

  const std::string& Display() const { return display_; }
  // The X server goes away, as a display does when it dies.
  void KillDisplay() { x_.Kill(); }
  // The runtime folder (XDG_RUNTIME_DIR) of the session's programs: the sound server's, or
  // one of the session's without it.
  std::string RuntimeDir() const;
  // TMPDIR of the session's programs, with ownTmpDir.
  std::string TmpDir() const { return dir_.Path() + "/tmp"; }
  // HOME of the private bus and what it starts.
  std::string BusHome() const { return dir_.Path() + "/bus-home"; }
  // Stops the private bus (SIGSTOP) or lets it go on (SIGCONT): a stopped bus keeps its
  // connections and accepts new ones, and never answers.
  void FreezeBus(bool frozen);
  PulseDaemon& Daemon() { return daemon_; }
  const PulseDaemon& Daemon() const { return daemon_; }

 private:
  Options options_;
  TempDir dir_{"chirrava-desktop"};
  AnnouncingServer x_, bus_;
  std::string display_, busAddress_;
  PulseDaemon daemon_{44100};
  std::string home_;
  int homes_ = 0;
};

}  // namespace chv::test::e2e

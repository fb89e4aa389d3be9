#pragma once
// The desktop program started as the end-to-end tests and the desktop benchmark start it: on
// an X server of its own (Xvfb, no window manager) with a PulseAudio daemon of its own, with
// a private session bus when asked (so that no desktop's services answer), and with a home
// folder of its own, so that it starts as on a first run or from the settings it is given.
// Everything it started goes when the session goes.
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/pulse_daemon.h"
#include "tests/support/announcing_server.h"
#include "tests/support/processes.h"

namespace chv::test::e2e {

class DesktopSession {
 public:
  struct Options {
    bool sessionBus = false;  // a private session bus; else the caller's, as inherited
  };
  DesktopSession() : DesktopSession(Options{}) {}
  explicit DesktopSession(Options options);

  // Starts the X server, the sound server and the bus; false with the reason (the tests skip
  // then). Also makes the first home folder, Home().
  bool Start(std::string& why);

  // A home folder: config/chirrava/ (the settings folder) and data/ in it; with settings,
  // config/chirrava/chirrava.ini holds them. Home() is the first one; NewHome() makes another.
  const std::string& Home() const { return home_; }
  std::string NewHome(const std::string& settings = {});
  // Writes chirrava.ini in home's settings folder; its path.
  static std::string WriteSettings(const std::string& home, const std::string& text);

  // The environment of a program of the session living in home: this display, this sound
  // server (and bus), home's XDG folders.
  EnvChanges Env(const std::string& home) const;

  // Starts command (a program in this executable's folder, the desktop program by default,
  // and its arguments) in home, its standard error into stderrPath ("" for none), with Env(home)
  // changed by extraEnv. False with the reason.
  bool Launch(Child& child, const std::string& home, const std::string& stderrPath,
              std::string& why, std::vector<std::string> command = {"chirrava"},
              const EnvChanges& extraEnv = {}) const;

  // Runs xdotool on this display with Env(home); its standard output, or nullopt when it
  // failed.
  std::optional<std::string> XDo(const std::string& home,
                                 const std::vector<std::string>& args) const;
  // The id of the program's visible main window, once it is there (at most 30 s); "" if not.
  std::string MainWindow(const std::string& home) const;
  // File > Open Settings in window, the path typed into the dialog and Enter, as a user does
  // with the keyboard; returns once the dialog has gone from the screen, which may be before
  // the program has read the file: wait for what it does with it. False when a step failed.
  bool OpenSettings(const std::string& home, const std::string& window,
                    const std::string& path) const;

  const std::string& Display() const { return display_; }
  // The X server goes away, as a display does when it dies.
  void KillDisplay() { x_.Kill(); }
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

/*
 * Gives a test a desktop of its own: a temporary folder, an Xvfb display and, as the options ask,
 * a session bus and a PulseAudio daemon. Start has to succeed first, since it fills in the
 * display, the bus address and the first home that the other methods rely on. Env turns that state
 * into environment changes, Spawning adds a caller's own, and programs and tools alike are run
 * with the result. The window and media helpers are built on Tool, which hands back what a command
 * printed.
 */
#include "tests/e2e/desktop_session.h"

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <sstream>
#include <thread>
#include <utility>

#include "tests/support/scoped_env.h"

namespace chv::test::e2e {

DesktopSession::DesktopSession(Options options) : options_(options) {}

// Stops at the first step that fails and leaves the reason in why; steps already done are not
// undone here.
bool DesktopSession::Start(std::string& why) {
  if (!dir_.Ok()) {
    why = "no temporary folder";
    return false;
  }
  // With a sound server the runtime folder is the daemon's, so it is made here only without one.
  // mkdir refuses a folder that exists, so a session can be started only once.
  if ((!options_.soundServer && ::mkdir(RuntimeDir().c_str(), 0700) != 0) ||
      (options_.ownTmpDir && ::mkdir(TmpDir().c_str(), 0700) != 0) ||
      ::mkdir(BusHome().c_str(), 0700) != 0) {
    why = "cannot make the runtime folder, TMPDIR or the bus's home in " + dir_.Path();
    return false;
  }
  if (!StartXvfb(x_, display_, why)) return false;
  if (options_.sessionBus) {
    // What the bus starts on demand (the accessibility bus and its registry) keeps its
    // sockets and files in the session's folders, not the user's.
    const ScopedEnv runtime("XDG_RUNTIME_DIR", RuntimeDir().c_str());
    const ScopedEnv home("HOME", BusHome().c_str());
    if (!StartSessionBus(bus_, busAddress_, why)) return false;
  }
  if (options_.soundServer && !daemon_.Start(why)) {
    why = "cannot start a PulseAudio daemon: " + why;
    return false;
  }
  // Comes last, so a home exists only once everything it is used with is up.
  home_ = NewHome();
  return true;
}

std::string DesktopSession::RuntimeDir() const {
  // Start asks for this before daemon_.Start, because the bus is started first and needs the path.
  return options_.soundServer ? daemon_.RuntimeDir() : dir_.Path() + "/run";
}

void DesktopSession::FreezeBus(bool frozen) {
  // A stopped bus keeps its process and sockets but answers nobody until SIGCONT. The check
  // matters because kill with 0 or a negative pid signals whole groups of processes.
  if (bus_.Pid() > 0) ::kill(bus_.Pid(), frozen ? SIGSTOP : SIGCONT);
}

std::string DesktopSession::NewHome(const std::string& settings) {
  const std::string home = dir_.Path() + "/home" + std::to_string(++homes_);
  // Parents come before children, since mkdir makes one level at a time; the empty entry is the
  // home itself.
  for (const char* sub : {"", "/config", "/config/chirrava", "/data"})
    ::mkdir((home + sub).c_str(), 0700);
  // Without settings no file is written, so a program started here finds none.
  if (!settings.empty()) WriteSettings(home, settings);
  return home;
}

std::string DesktopSession::SettingsPath(const std::string& home) {
  return home + "/config/chirrava/chirrava.ini";
}

// The home and its config folder must exist already; only the last level is made here.
std::string DesktopSession::WriteSettings(const std::string& home, const std::string& text) {
  ::mkdir((home + "/config/chirrava").c_str(), 0700);
  WriteText(SettingsPath(home), text);
  return SettingsPath(home);
}

// A key is the text before the first '=', so "Volume=80" gives "Volume". Section headers have no
// '=' and drop out, and a key found in two sections counts once.
std::set<std::string> DesktopSession::SavedKeys(const std::string& home) {
  std::set<std::string> keys;
  std::istringstream in(ReadText(SettingsPath(home)));
  for (std::string line; std::getline(in, line);)
    if (const size_t eq = line.find('='); eq != std::string::npos) keys.insert(line.substr(0, eq));
  return keys;
}

EnvChanges DesktopSession::Env(const std::string& home) const {
  EnvChanges env;
  if (options_.soundServer) {
    env = daemon_.ClientEnv();
  } else {
    // An address where no server listens: libpulse fails at once, and SDL plays to nothing.
    env["XDG_RUNTIME_DIR"] = RuntimeDir();
    env["PULSE_SERVER"] = "unix:" + dir_.Path() + "/no-sound-server";
    env["SDL_AUDIODRIVER"] = "dummy";
  }
  if (options_.ownTmpDir) env["TMPDIR"] = TmpDir();
  env["DISPLAY"] = display_;
  // Together with the xcb platform below, this keeps Qt on the session's Xvfb when the tester's
  // own desktop runs Wayland.
  env["WAYLAND_DISPLAY"] = std::nullopt;
  env["XDG_SESSION_TYPE"] = "x11";
  env["QT_QPA_PLATFORM"] = "xcb";
  if (options_.sessionBus) env["DBUS_SESSION_BUS_ADDRESS"] = busAddress_;
  env["HOME"] = home;
  env["XDG_CONFIG_HOME"] = home + "/config";
  env["XDG_DATA_HOME"] = home + "/data";
  // The program speaks the tester's language otherwise: these tests read its English texts
  // (a test that wants another language says so in extraEnv).
  env["LANGUAGE"] = std::nullopt;
  // LC_ALL and LC_MESSAGES take precedence over LANG, so LANG below would have no effect on the
  // texts while either is set.
  env["LC_ALL"] = std::nullopt;
  env["LC_MESSAGES"] = std::nullopt;
  env["LANG"] = "C.UTF-8";
  return env;
}

SpawnOptions DesktopSession::Spawning(const std::string& home, const std::string& stderrPath,
                                      const EnvChanges& extraEnv) const {
  SpawnOptions o;
  o.env = Env(home);
  // Applied after Env, so the caller wins: LC_ALL, removed there, becomes en_US.UTF-8 when a test
  // passes that.
  for (const auto& [name, value] : extraEnv) o.env[name] = value;
  o.stderrPath = stderrPath;
  return o;
}

bool DesktopSession::Launch(Child& child, const std::string& home, const std::string& stderrPath,
                            std::string& why, std::vector<std::string> command,
                            const EnvChanges& extraEnv) const {
  return Launch(child, Spawning(home, stderrPath, extraEnv), why, std::move(command));
}

bool DesktopSession::Launch(Child& child, const SpawnOptions& options, std::string& why,
                            std::vector<std::string> command) {
  // command must not be empty; its first entry is a bare program name, such as chirrava, completed
  // with ExecutableDir().
  command.at(0) = ExecutableDir() + "/" + command[0];
  return child.Start(command, options, why);
}

int DesktopSession::Run(const std::string& home, const std::string& stderrPath,
                        std::vector<std::string> command, std::chrono::milliseconds timeout) const {
  command.at(0) = ExecutableDir() + "/" + command[0];
  return RunToEnd(command, Spawning(home, stderrPath), timeout);
}

// Unlike Launch and Run, takes argv as it is, so system tools can be named. No value means the
// command failed, an empty string that it printed nothing.
std::optional<std::string> DesktopSession::Tool(const std::string& home,
                                                const std::vector<std::string>& argv,
                                                std::chrono::milliseconds timeout) const {
  SpawnOptions o = Spawning(home, "");
  // One file per home, so two calls for the same home must not overlap.
  o.stdoutPath = home + "/tool.out";
  if (RunToEnd(argv, o, timeout) != 0) return std::nullopt;
  return ReadText(o.stdoutPath);
}

std::optional<std::string> DesktopSession::XDo(const std::string& home,
                                               const std::vector<std::string>& args) const {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  return Tool(home, argv, std::chrono::seconds(30));
}

// --sync waits for a match, so XDo's 30 seconds are the limit, after which the result is empty.
// The title is used as a regular expression for the whole name. Of several matches, one id per
// line, the first is taken.
std::string DesktopSession::Window(const std::string& home, const std::string& title) const {
  const std::string found =
      XDo(home, {"search", "--sync", "--onlyvisible", "--name", "^" + title + "$"}).value_or("");
  return found.substr(0, found.find('\n'));
}

// True means that the dialog was answered and has closed, not that the file could be loaded. Keys
// go to whichever window has the focus, hence the windowfocus before each group of them.
bool DesktopSession::OpenSettings(const std::string& home, const std::string& window,
                                  const std::string& path) const {
  if (!XDo(home, {"windowfocus", "--sync", window}) ||
      !XDo(home, {"key", "--clearmodifiers", "alt+f"}))
    return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the menu opens
  if (!XDo(home, {"key", "--clearmodifiers", "o"})) return false;
  const std::string dialog = Window(home, "Open Settings");
  // The name field has the focus; whatever the dialog shows first is replaced.
  if (dialog.empty() || !XDo(home, {"windowfocus", "--sync", dialog}) ||
      !XDo(home, {"key", "--clearmodifiers", "ctrl+a"}) ||
      !XDo(home, {"type", "--clearmodifiers", "--delay", "5", path}) ||
      !XDo(home, {"key", "--clearmodifiers", "Return"}))
    return false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end) {
    // A search that finds nothing fails.
    const std::optional<std::string> left =
        XDo(home, {"search", "--onlyvisible", "--name", "^Open Settings$"});
    // The search has no --sync, which would wait for a window that is meant to be gone.
    if (!left || left->empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Matches the status with its quotes, as dbus-send prints strings. Any other status, or no answer
// from the program, gives an empty string.
std::string DesktopSession::PlaybackStatus(const std::string& home) const {
  const std::string out = Tool(home,
                               {"dbus-send", "--session", "--print-reply", "--reply-timeout=5000",
                                "--dest=org.mpris.MediaPlayer2.chirrava", "/org/mpris/MediaPlayer2",
                                "org.freedesktop.DBus.Properties.Get",
                                "string:org.mpris.MediaPlayer2.Player", "string:PlaybackStatus"},
                               std::chrono::seconds(20))
                              .value_or("");
  for (const char* status : {"Playing", "Stopped"})
    if (out.find(std::string("\"") + status + "\"") != std::string::npos) return status;
  return {};
}

}  // namespace chv::test::e2e

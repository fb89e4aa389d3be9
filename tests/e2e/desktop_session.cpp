#include "tests/e2e/desktop_session.h"

#include <sys/stat.h>

#include <chrono>
#include <thread>

namespace chv::test::e2e {

DesktopSession::DesktopSession(Options options) : options_(options) {}

bool DesktopSession::Start(std::string& why) {
  if (!dir_.Ok()) {
    why = "no temporary folder";
    return false;
  }
  if (!StartXvfb(x_, display_, why)) return false;
  if (options_.sessionBus && !StartSessionBus(bus_, busAddress_, why)) return false;
  if (!daemon_.Start(why)) {
    why = "cannot start a PulseAudio daemon: " + why;
    return false;
  }
  home_ = NewHome();
  return true;
}

std::string DesktopSession::NewHome(const std::string& settings) {
  const std::string home = dir_.Path() + "/home" + std::to_string(++homes_);
  for (const char* sub : {"", "/config", "/config/chirrava", "/data"})
    ::mkdir((home + sub).c_str(), 0700);
  if (!settings.empty()) WriteSettings(home, settings);
  return home;
}

std::string DesktopSession::WriteSettings(const std::string& home, const std::string& text) {
  const std::string dir = home + "/config/chirrava";
  ::mkdir(dir.c_str(), 0700);
  WriteText(dir + "/chirrava.ini", text);
  return dir + "/chirrava.ini";
}

EnvChanges DesktopSession::Env(const std::string& home) const {
  EnvChanges env = daemon_.ClientEnv();
  env["DISPLAY"] = display_;
  env["WAYLAND_DISPLAY"] = std::nullopt;
  env["XDG_SESSION_TYPE"] = "x11";
  env["QT_QPA_PLATFORM"] = "xcb";
  if (options_.sessionBus) env["DBUS_SESSION_BUS_ADDRESS"] = busAddress_;
  env["HOME"] = home;
  env["XDG_CONFIG_HOME"] = home + "/config";
  env["XDG_DATA_HOME"] = home + "/data";
  return env;
}

bool DesktopSession::Launch(Child& child, const std::string& home, const std::string& stderrPath,
                            std::string& why, std::vector<std::string> command,
                            const EnvChanges& extraEnv) const {
  SpawnOptions o;
  o.env = Env(home);
  for (const auto& [name, value] : extraEnv) o.env[name] = value;
  o.stderrPath = stderrPath;
  command.at(0) = ExecutableDir() + "/" + command[0];
  return child.Start(command, o, why);
}

std::optional<std::string> DesktopSession::XDo(const std::string& home,
                                               const std::vector<std::string>& args) const {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  SpawnOptions o;
  o.env = Env(home);
  o.stdoutPath = home + "/xdotool.out";
  if (RunToEnd(argv, o, std::chrono::seconds(30)) != 0) return std::nullopt;
  return ReadText(o.stdoutPath);
}

std::string DesktopSession::MainWindow(const std::string& home) const {
  const std::string found =
      XDo(home, {"search", "--sync", "--onlyvisible", "--name", "^Chirrava$"}).value_or("");
  return found.substr(0, found.find('\n'));
}

bool DesktopSession::OpenSettings(const std::string& home, const std::string& window,
                                  const std::string& path) const {
  if (!XDo(home, {"windowfocus", "--sync", window}) ||
      !XDo(home, {"key", "--clearmodifiers", "alt+f"}))
    return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the menu opens
  if (!XDo(home, {"key", "--clearmodifiers", "o"})) return false;
  const std::string found =
      XDo(home, {"search", "--sync", "--onlyvisible", "--name", "^Open Settings$"}).value_or("");
  const std::string dialog = found.substr(0, found.find('\n'));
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
    if (!left || left->empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace chv::test::e2e

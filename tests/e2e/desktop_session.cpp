#include "tests/e2e/desktop_session.h"

#include <sys/stat.h>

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

}  // namespace chv::test::e2e

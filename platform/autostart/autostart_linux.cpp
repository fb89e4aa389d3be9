#include "platform/autostart/autostart.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <string_view>
#include <vector>

#include "platform/files/replacement_file.h"
#include "platform/files/sound_files.h"

namespace chv {

namespace {

std::string RunningProgram() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("chirrava");
}

// Each folder of path's parent chain that is missing, made 0700 as the XDG folders are.
bool MakeParents(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string dir = path.substr(0, slash);
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// what holds the path and the OS's reason as %1 and %2.
UiText Reason(UiText what, const std::string& path) {
  return std::move(what).Arg(path).Arg(OsReason(errno));
}

}  // namespace

std::string AutostartPath() {
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
    return std::string(config) + "/autostart/chirrava.desktop";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.config/autostart/chirrava.desktop";
  return {};
}

std::string AutostartEntry(std::string_view programPath) {
  // Exec takes a quoted argument with ", `, $ and \ escaped by a backslash.
  std::string quoted = "\"";
  for (const char c : programPath) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Chirrava\n"
         "Comment=Play an endless, ever-changing ambient sound\n"
         "Icon=org.chirrava.chirrava\n"
         "Exec=" +
         quoted +
         "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool SetAutostart(bool on, UiText& error) {
  const std::string path = AutostartPath();
  if (path.empty()) {
    error = CHV_TEXT("Files", "No home folder: neither XDG_CONFIG_HOME nor HOME is set");
    return false;
  }
  if (!on) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    error = Reason(CHV_TEXT("Files", "Cannot remove %1: %2"), path);
    return false;
  }
  if (!MakeParents(path)) {
    error = Reason(CHV_TEXT("Files", "Cannot make the folder of %1: %2"), path);
    return false;
  }
  const std::string text = AutostartEntry(RunningProgram());
  // Read back first: the setting is put into effect at every start-up, and an entry that
  // says what it should is no reason to write to the disk.
  std::vector<uint8_t> held;
  if (ReadWholeFile(path, text.size() + 1, held) &&
      std::string_view(reinterpret_cast<const char*>(held.data()), held.size()) == text)
    return true;
  ReplacementFile out;
  UiText why;
  if (!out.Open(path, why) ||
      std::fwrite(text.data(), 1, text.size(), out.Stream()) != text.size() || !out.Commit(why)) {
    error = CHV_TEXT("Files", "Cannot write %1")
                .Arg(why.Empty() ? PathAndReason(path, OsReason(errno)) : std::move(why));
    return false;
  }
  return true;
}

bool AutostartPresent() {
  const std::string path = AutostartPath();
  return !path.empty() && PathExists(path);
}

}  // namespace chv

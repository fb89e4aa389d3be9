// The desktop program run from a terminal, with no display to open a window on: --help and
// --version answer at once, without a display and without asking the session bus anything;
// otherwise it says in one line that no display can be opened and ends with status 1, whether
// none is named, the one named has no server, or its platform plugin cannot be loaded.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/processes.h"

namespace chv::test {
namespace {

// A session bus that never answers: it listens, and takes no connection. A connection made to
// it waits in its queue, where the test finds it afterwards.
class SilentBus {
 public:
  explicit SilentBus(const std::string& path) : path_(path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 &&
          ::listen(fd_, 8) == 0;
  }
  ~SilentBus() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Ok() const { return ok_; }
  std::string Address() const { return "unix:path=" + path_; }
  // Whether anyone has connected since the last look.
  bool Contacted() {
    bool any = false;
    for (int peer; (peer = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
      ::close(peer);
      any = true;
    }
    return any;
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool ok_ = false;
};

// ":N" for an X display that no server has.
std::string UnusedDisplay() {
  for (int n = 417;; ++n) {
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    if (::access(socket.c_str(), F_OK) != 0 && ::access(lock.c_str(), F_OK) != 0)
      return ":" + std::to_string(n);
  }
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t from = 0; from < text.size();) {
    const size_t end = text.find('\n', from);
    lines.push_back(text.substr(from, end - from));
    from = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

TEST(DesktopProgramTest, AnswersHelpAndVersionAndSaysWhenNoDisplayCanBeOpened) {
  TempDir dir("chirrava-no-display");
  ASSERT_TRUE(dir.Ok());
  ::chmod(dir.Path().c_str(), 0700);
  SilentBus bus(dir.Path() + "/silent-bus");
  ASSERT_TRUE(bus.Ok());
  const std::string noDisplay = "chirrava: no display can be opened: ";
  const std::string display = UnusedDisplay();

  struct Case {
    const char* name;
    std::vector<std::string> args;
    EnvChanges env;
    int status;
    std::string firstLine;  // of standard output when status is 0, else of standard error
    bool bus;               // the session bus may be asked: it is then none at all
  } const cases[] = {
      {"--help", {"--help"}, {}, 0, "Usage: chirrava [--toggle] [FILE.chv]", false},
      {"--help among other arguments",
       {"-reverse", "--help", "-qwindowtitle", "x"},
       {},
       0,
       "Usage: chirrava [--toggle] [FILE.chv]",
       false},
      {"--version", {"--version"}, {}, 0, "chirrava (Chirrava) " CHIRRAVA_VERSION, false},
      {"no display at all",
       {},
       {},
       1,
       noDisplay + "neither DISPLAY nor WAYLAND_DISPLAY is set",
       false},
      {"no display, other arguments ignored",
       {"--frobnicate", "-style", "fusion"},
       {},
       1,
       noDisplay + "neither DISPLAY nor WAYLAND_DISPLAY is set",
       false},
      {"an X display without a server",
       {},
       {{"DISPLAY", display}},
       1,
       noDisplay + "could not connect to display " + display,
       true},
      // Whether or not the Wayland plugin is installed, no window opens.
      {"a Wayland display without a compositor",
       {},
       {{"WAYLAND_DISPLAY", "chirrava-nowhere"}, {"QT_QPA_PLATFORM", "wayland"}},
       1,
       noDisplay,
       true},
      {"a platform plugin that does not exist",
       {},
       {{"QT_QPA_PLATFORM", "chirrava-nowhere"}},
       1,
       noDisplay,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpawnOptions o;
    o.env = {{"DISPLAY", std::nullopt},
             {"WAYLAND_DISPLAY", std::nullopt},
             {"QT_QPA_PLATFORM", std::nullopt},
             {"XDG_SESSION_TYPE", std::nullopt},
             {"HOME", dir.Path()},
             {"XDG_RUNTIME_DIR", dir.Path()},
             {"XDG_CONFIG_HOME", dir.Path() + "/config"},
             {"XDG_DATA_HOME", dir.Path() + "/data"},
             {"DBUS_SESSION_BUS_ADDRESS", bus.Address()}};
    // Where the program goes on to ask the bus, before it opens the display, it finds none
    // (so that it has nothing to say about the bus).
    if (c.bus) o.env["DBUS_SESSION_BUS_ADDRESS"] = std::nullopt;
    for (const auto& [name, value] : c.env) o.env[name] = value;
    std::vector<std::string> argv{CHIRRAVA_BIN};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const ProcessResult r = RunCollecting(argv, std::chrono::seconds(60), o);
    EXPECT_EQ(r.exitCode, c.status) << r.err;
    const std::vector<std::string> out = Lines(r.out), err = Lines(r.err);
    if (c.status == 0) {
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(out.empty() ? "(nothing)" : out[0], c.firstLine);
    } else {
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(err.size(), 1u) << "not one line:\n" << r.err;
      const std::string first = err.empty() ? "(nothing)" : err[0];
      EXPECT_EQ(first.substr(0, c.firstLine.size()), c.firstLine) << first;
      if (c.firstLine == noDisplay) {
        EXPECT_GT(first.size(), noDisplay.size()) << "no reason";
      }
    }
    if (!c.bus) {
      EXPECT_FALSE(bus.Contacted()) << "the session bus was asked";
    }
  }
}

}  // namespace
}  // namespace chv::test

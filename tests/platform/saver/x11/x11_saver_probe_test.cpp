// The X probe against a real X server (Xvfb of the test's own), judged by the detector's rules:
// windows of a saver class, the server's screen saver, xscreensaver's status, the active
// window's program, and a server that goes away.
#include "platform/saver/x11/x11_saver_probe.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "schedule/screen_saver_detect.h"
#include "tests/support/announcing_server.h"
#include "tests/support/processes.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace chv {
namespace {

using namespace std::chrono_literals;

// What the probe's thread reports, for the test to wait on.
class Answers {
 public:
  void Report(bool running) {
    std::lock_guard lock(m_);
    last_ = running;
    ++count_;
    cv_.notify_all();
  }
  // Waits until the probe's latest answer is `value`; false if it never comes.
  bool WaitFor(bool value) {
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, 20s, [&] { return count_ > 0 && last_ == value; });
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool last_ = false;
  int count_ = 0;
};

class X11ProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!test::StartXvfb(xvfb_, display_, why)) GTEST_SKIP() << "no X server: " << why;
    // The test's own connection sees the server killed in one test and must not end the test.
    XSetIOErrorHandler([](Display*) { return 0; });
    dpy_ = XOpenDisplay(display_.c_str());
    ASSERT_NE(dpy_, nullptr);
    XSetIOErrorExitHandler(
        dpy_, [](Display*, void*) {}, nullptr);  // the server may be killed
    root_ = DefaultRootWindow(dpy_);
    probe_ = std::make_unique<X11SaverProbe>(display_, TScreenSaverDetect::IsSaverRunning,
                                             [this](bool r) { answers_.Report(r); });
    ASSERT_TRUE(probe_->Start());
    ASSERT_TRUE(answers_.WaitFor(false));
  }
  void TearDown() override {
    probe_.reset();
    if (dpy_) XCloseDisplay(dpy_);
  }

  Window Create(Window parent, int x, int y, unsigned w, unsigned h, const char* wmClass,
                bool overrideRedirect = false) {
    XSetWindowAttributes a{};
    a.override_redirect = overrideRedirect;
    const Window win = XCreateWindow(dpy_, parent, x, y, w, h, 0, CopyFromParent, InputOutput,
                                     CopyFromParent, CWOverrideRedirect, &a);
    if (wmClass) {
      std::string name = "test";
      XClassHint hint{name.data(), const_cast<char*>(wmClass)};
      XSetClassHint(dpy_, win, &hint);
    }
    XMapWindow(dpy_, win);
    XSync(dpy_, False);
    return win;
  }
  void Destroy(Window w) {
    XDestroyWindow(dpy_, w);
    XSync(dpy_, False);
  }
  void SetWords(Window w, const char* property, Atom type, std::vector<long> words) {
    XChangeProperty(dpy_, w, XInternAtom(dpy_, property, False), type, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(words.data()), static_cast<int>(words.size()));
    XSync(dpy_, False);
  }
  Atom AtomOf(const char* name) { return XInternAtom(dpy_, name, False); }

  // Shows that the screen as it stands is not taken for a running saver: a saver window
  // appears and goes, and the answer comes back to false with the rest still in place.
  bool SettlesNotRunning() {
    const Window sentinel = Create(root_, 0, 0, 10, 10, "WindowsScreenSaverClass");
    if (!answers_.WaitFor(true)) return false;
    Destroy(sentinel);
    return answers_.WaitFor(false);
  }

  test::AnnouncingServer xvfb_;
  std::string display_;
  Display* dpy_ = nullptr;
  Window root_ = 0;
  Answers answers_;
  std::unique_ptr<X11SaverProbe> probe_;
};

class ProbeAnswer final : public SaverProbe {
 public:
  explicit ProbeAnswer(const X11SaverProbe& p) : p_(p) {}
  bool IsSaverRunning() override { return p_.Running(); }

 private:
  const X11SaverProbe& p_;
};

TEST_F(X11ProbeTest, TopLevelSaverClassWindowStartsRunsEndsAndIsGone) {
  ProbeAnswer answer(*probe_);
  TScreenSaverDetect detect(answer);
  EXPECT_EQ(detect.Poll(), TScreenSaverDetect::kNone);
  const Window saver = Create(root_, 100, 100, 300, 200, "WindowsScreenSaverClass");
  ASSERT_TRUE(answers_.WaitFor(true));
  EXPECT_EQ(detect.Poll(), TScreenSaverDetect::kStarted);
  EXPECT_EQ(detect.Poll(), TScreenSaverDetect::kRunning);
  Destroy(saver);
  ASSERT_TRUE(answers_.WaitFor(false));
  EXPECT_EQ(detect.Poll(), TScreenSaverDetect::kEnded);
  EXPECT_EQ(detect.Poll(), TScreenSaverDetect::kNone);
}

struct ChildCase {
  const char* name;
  int x, y;
  unsigned width, height;
  bool overrideRedirect;
  bool running;
};

void PrintTo(const ChildCase& c, std::ostream* os) {
  *os << c.name;
}

class ChildWindowTest : public X11ProbeTest, public ::testing::WithParamInterface<ChildCase> {};

TEST_P(ChildWindowTest, SaverClassChildCountsOnlyWhenTopmostOrCovering) {
  const ChildCase& c = GetParam();
  const Window program = Create(root_, 0, 0, 1024, 768, "xterm");
  Create(program, c.x, c.y, c.width, c.height, "WindowsScreenSaverClass", c.overrideRedirect);
  if (c.running)
    EXPECT_TRUE(answers_.WaitFor(true));
  else
    EXPECT_TRUE(SettlesNotRunning());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ChildWindowTest,
    ::testing::Values(ChildCase{"Small", 20, 20, 200, 100, false, false},
                      ChildCase{"Topmost", 20, 20, 200, 100, true, true},
                      ChildCase{"CoveringTheScreen", 0, 0, 1024, 768, false, true},
                      ChildCase{"OnePixelShort", 0, 0, 1024, 767, false, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(X11ProbeTest, ServerScreenSaverActivatedAndReset) {
  const std::string xset = "/usr/bin/xset";  // x11-xserver-utils
  if (access(xset.c_str(), X_OK) != 0) GTEST_SKIP() << "no " << xset;
  test::ProcessResult r = test::RunCollecting({xset, "-display", display_, "s", "activate"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(answers_.WaitFor(true));
  r = test::RunCollecting({xset, "-display", display_, "s", "reset"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(answers_.WaitFor(false));
}

struct XssCase {
  const char* name;
  const char* status;  // the first word of the status: an atom's name, or null for 0
  bool daemonWindow;   // xscreensaver's own window is there
  bool running;
};

void PrintTo(const XssCase& c, std::ostream* os) {
  *os << c.name;
}

class XscreensaverTest : public X11ProbeTest, public ::testing::WithParamInterface<XssCase> {};

TEST_P(XscreensaverTest, StatusOnTheRootWindow) {
  const XssCase& c = GetParam();
  if (c.daemonWindow) {
    const Window w = Create(root_, -10, -10, 1, 1, nullptr, true);
    XChangeProperty(dpy_, w, AtomOf("_SCREENSAVER_VERSION"), XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>("6.06"), 4);
    XSync(dpy_, False);
  }
  SetWords(root_, "_SCREENSAVER_STATUS", XA_INTEGER,
           {c.status ? static_cast<long>(AtomOf(c.status)) : 0L, 1700000000L, 1L});
  if (c.running)
    EXPECT_TRUE(answers_.WaitFor(true));
  else
    EXPECT_TRUE(SettlesNotRunning());
}

INSTANTIATE_TEST_SUITE_P(
    States, XscreensaverTest,
    ::testing::Values(XssCase{"Blanking", "BLANK", true, true},
                      XssCase{"Locked", "LOCK", true, true}, XssCase{"Idle", nullptr, true, false},
                      XssCase{"LeftOverFromADeadDaemon", "BLANK", false, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(X11ProbeTest, ActiveWindowOfAProgramNamedScrIsASaver) {
  char dir[] = "/tmp/chv-scr-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/Mystify.SCR";
  test::AnnouncingServer program;  // a process whose program name ends in ".SCR"
  std::string line, why;
  ASSERT_TRUE(
      program.Start({"bash", "-c", "echo up >&{fd}; exec -a " + path + " sleep 600"}, line, why))
      << why;
  // The window opens small; the program's name alone makes its active window a saver.
  const Window w = Create(root_, 10, 10, 200, 100, "Mystify");
  SetWords(w, "_NET_WM_PID", XA_CARDINAL, {static_cast<long>(program.Pid())});
  SetWords(root_, "_NET_ACTIVE_WINDOW", XA_WINDOW, {static_cast<long>(w)});
  EXPECT_TRUE(answers_.WaitFor(true));
  SetWords(root_, "_NET_ACTIVE_WINDOW", XA_WINDOW, {0L});
  EXPECT_TRUE(answers_.WaitFor(false));
  rmdir(dir);
}

TEST_F(X11ProbeTest, ActiveFullScreenWindowOfAnOrdinaryProgramIsNot) {
  const Window w = Create(root_, 0, 0, 1024, 768, "Terminal");
  SetWords(w, "_NET_WM_PID", XA_CARDINAL, {static_cast<long>(getpid())});
  SetWords(root_, "_NET_ACTIVE_WINDOW", XA_WINDOW, {static_cast<long>(w)});
  EXPECT_TRUE(SettlesNotRunning());
}

TEST_F(X11ProbeTest, ServerThatGoesAwayLeavesNoSaverAndTheProgramRunning) {
  Create(root_, 0, 0, 100, 100, "WindowsScreenSaverClass");
  ASSERT_TRUE(answers_.WaitFor(true));
  xvfb_.Kill();
  EXPECT_TRUE(answers_.WaitFor(false));
  EXPECT_FALSE(probe_->Running());
  XCloseDisplay(dpy_);  // the test's own connection to the dead server
  dpy_ = nullptr;
}

}  // namespace
}  // namespace chv

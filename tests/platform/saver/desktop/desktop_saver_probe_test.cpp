// The desktop's probe as the program uses it, on a session of the test's own: a private bus
// with a screen-saver service, and an X server where there is one (none stands for a Wayland
// session without X).
#include "platform/saver/desktop/desktop_saver_probe.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <atomic>
#include <memory>
#include <ostream>
#include <string>

#include "schedule/screen_saver_detect.h"
#include "tests/support/announcing_server.h"

// Last: Xlib's macros would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace chv {
namespace {

class GnomeSaver final : public QDBusVirtualObject {
 public:
  std::atomic<bool> active{false};
  bool handleMessage(const QDBusMessage& m, const QDBusConnection& c) override {
    if (m.member() != QLatin1String("GetActive")) return false;
    c.send(m.createReply(active.load()));
    return true;
  }
  QString introspect(const QString&) const override { return {}; }
};

struct SessionCase {
  const char* name;
  bool x;                   // the session has an X display
  const char* sessionType;  // XDG_SESSION_TYPE
  bool xCounts;             // what the X server shows is asked
};

void PrintTo(const SessionCase& c, std::ostream* os) {
  *os << c.name;
}

class DesktopProbeTest : public ::testing::TestWithParam<SessionCase> {
 protected:
  void SetUp() override {
    std::string why;
    if (!test::StartSessionBus(bus_, address_, why)) GTEST_SKIP() << why;
    setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    unsetenv("DISPLAY");
    setenv("XDG_SESSION_TYPE", GetParam().sessionType, 1);
    if (GetParam().x) {
      if (!test::StartXvfb(xvfb_, display_, why)) GTEST_SKIP() << why;
      setenv("DISPLAY", display_.c_str(), 1);
      dpy_ = XOpenDisplay(display_.c_str());
      ASSERT_NE(dpy_, nullptr);
    }
    service_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
        QString::fromStdString(address_), QStringLiteral("desktop-services")));
    ASSERT_TRUE(service_->registerVirtualObject(QStringLiteral("/org/gnome/ScreenSaver"), &gnome_));
    ASSERT_TRUE(service_->registerService(QStringLiteral("org.gnome.ScreenSaver")));
    probe_ = std::make_unique<DesktopSaverProbe>(TScreenSaverDetect::IsSaverRunning);
  }
  void TearDown() override {
    probe_.reset();
    service_.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("desktop-services"));
    if (dpy_) XCloseDisplay(dpy_);
  }

  // Asks as the tick does, serving the bus meanwhile, until the answer is `value`.
  bool AnswersSoon(bool value) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000) {
      if (probe_->IsSaverRunning() == value) return true;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return false;
  }

  test::AnnouncingServer bus_, xvfb_;
  std::string address_, display_;
  Display* dpy_ = nullptr;
  GnomeSaver gnome_;
  std::unique_ptr<QDBusConnection> service_;
  std::unique_ptr<DesktopSaverProbe> probe_;
};

TEST_P(DesktopProbeTest, BusAndScreenBothCount) {
  EXPECT_FALSE(probe_->IsSaverRunning());  // the first question starts the looking
  gnome_.active = true;
  EXPECT_TRUE(AnswersSoon(true));
  gnome_.active = false;
  EXPECT_TRUE(AnswersSoon(false));
  if (!dpy_) return;
  const Window w = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 50, 50, 0, 0, 0);
  std::string name = "saver", cls = "WindowsScreenSaverClass";
  XClassHint hint{name.data(), cls.data()};
  XSetClassHint(dpy_, w, &hint);
  XMapWindow(dpy_, w);
  XSync(dpy_, False);
  if (GetParam().xCounts) {
    EXPECT_TRUE(AnswersSoon(true));
  } else {
    // Shown to be ignored by the bus's answer coming and going while the window stays.
    gnome_.active = true;
    EXPECT_TRUE(AnswersSoon(true));
    gnome_.active = false;
    EXPECT_TRUE(AnswersSoon(false));
  }
  XDestroyWindow(dpy_, w);
  XSync(dpy_, False);
  EXPECT_TRUE(AnswersSoon(false));
}

INSTANTIATE_TEST_SUITE_P(Sessions, DesktopProbeTest,
                         ::testing::Values(SessionCase{"X11", true, "x11", true},
                                           SessionCase{"WaylandWithoutX", false, "wayland", false},
                                           SessionCase{"WaylandWithXwayland", true, "wayland",
                                                       false}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace chv

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// The D-Bus probe against screen-saver services that the test itself serves on a private
// session bus (a dbus-daemon of its own): answers asked for, answers signalled, services that
// cannot answer, that do not answer, that come and go.
#include "platform/saver/dbus/dbus_saver_probe.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

#include "tests/support/announcing_server.h"

namespace chv {

// A screen-saver service as a desktop serves it, under any of the names and interfaces.
class FakeSaver : public QDBusVirtualObject {
 public:
  enum class Mode { Answers, NotSupported, Silent };
  explicit FakeSaver(Mode mode) : mode_(mode) {}
  std::atomic<bool> active{false};
  std::atomic<int> asked{0};

  bool handleMessage(const QDBusMessage& m, const QDBusConnection& connection) override {
    if (m.type() != QDBusMessage::MethodCallMessage || m.member() != QLatin1String("GetActive"))
      return false;
    ++asked;
    if (mode_ == Mode::NotSupported)
      connection.send(m.createErrorReply(QDBusError::NotSupported, QStringLiteral("no")));
    else if (mode_ == Mode::Answers)
      connection.send(m.createReply(active.load()));
    return true;  // Silent: never replies
  }
  QString introspect(const QString&) const override { return {}; }

 private:
  Mode mode_;
};

namespace {

using namespace std::chrono_literals;

class DbusProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!test::StartSessionBus(bus_, address_, why)) GTEST_SKIP() << "no dbus-daemon: " << why;
    service_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
        QString::fromStdString(address_), QStringLiteral("services")));
    ASSERT_TRUE(service_->isConnected());
  }
  void TearDown() override {
    probe_.reset();
    savers_.clear();
    service_.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("services"));
  }

  // Serves a saver under one of the well-known names, on the path of its name.
  FakeSaver* Serve(const char* name, FakeSaver::Mode mode = FakeSaver::Mode::Answers) {
    savers_.push_back(std::make_unique<FakeSaver>(mode));
    QString path = QStringLiteral("/") + QString::fromLatin1(name).replace('.', '/');
    EXPECT_TRUE(service_->registerVirtualObject(path, savers_.back().get()));
    EXPECT_TRUE(service_->registerService(QString::fromLatin1(name)));
    return savers_.back().get();
  }
  // The service's ActiveChanged signal.
  void Signal(const char* name, bool active) {
    const QString n = QString::fromLatin1(name);
    QDBusMessage m = QDBusMessage::createSignal(QStringLiteral("/") + QString(n).replace('.', '/'),
                                                n, QStringLiteral("ActiveChanged"));
    m << active;
    service_->send(m);
  }

  void StartProbe() {
    probe_ = std::make_unique<DbusSaverProbe>(address_, [this](bool) { ++reports_; });
    ASSERT_TRUE(probe_->Start());
  }
  // Serves the test's services until the probe's answer is `value` and every service has
  // had its say (reports keep coming in), or a generous bound passes.
  bool WaitFor(bool value) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      if (reports_ > 0 && probe_->Running() == value) return true;
    }
    return false;
  }
  // Shows that the probe's answer stays false: a saver that becomes active and inactive
  // again brings the answer back to false with everything else in place.
  bool SettlesNotRunning(FakeSaver* sentinel, const char* name) {
    sentinel->active = true;
    Signal(name, true);
    if (!WaitFor(true)) return false;
    sentinel->active = false;
    Signal(name, false);
    return WaitFor(false);
  }

  test::AnnouncingServer bus_;
  std::string address_;
  std::unique_ptr<QDBusConnection> service_;
  std::vector<std::unique_ptr<FakeSaver>> savers_;
  std::unique_ptr<DbusSaverProbe> probe_;
  std::atomic<int> reports_{0};
};

TEST_F(DbusProbeTest, AnswersAskedForAndSignalled) {
  FakeSaver* gnome = Serve("org.gnome.ScreenSaver");
  gnome->active = true;
  StartProbe();
  EXPECT_TRUE(WaitFor(true));  // asked at the start
  gnome->active = false;
  Signal("org.gnome.ScreenSaver", false);
  EXPECT_TRUE(WaitFor(false));  // told, not asked
  gnome->active = true;
  probe_->Refresh();
  EXPECT_TRUE(WaitFor(true));  // asked again
}

TEST_F(DbusProbeTest, ServiceThatCannotAnswerIsLeftOutAndNotAskedAgain) {
  FakeSaver* freedesktop = Serve("org.freedesktop.ScreenSaver", FakeSaver::Mode::NotSupported);
  freedesktop->active = true;  // what it would say if it could
  FakeSaver* mate = Serve("org.mate.ScreenSaver");
  StartProbe();
  EXPECT_TRUE(SettlesNotRunning(mate, "org.mate.ScreenSaver"));
  for (int i = 0; i < 3; ++i) probe_->Refresh();
  mate->active = true;
  probe_->Refresh();
  EXPECT_TRUE(WaitFor(true));
  EXPECT_EQ(freedesktop->asked, 1);
  Signal("org.freedesktop.ScreenSaver", true);  // it cannot answer, so its signals do not count
  mate->active = false;
  Signal("org.mate.ScreenSaver", false);
  EXPECT_TRUE(WaitFor(false));
}

TEST_F(DbusProbeTest, ServiceThatNeverAnswersHoldsUpNothing) {
  FakeSaver* silent = Serve("org.gnome.ScreenSaver", FakeSaver::Mode::Silent);
  FakeSaver* xfce = Serve("org.xfce.ScreenSaver");
  xfce->active = true;
  StartProbe();
  EXPECT_TRUE(WaitFor(true));
  for (int i = 0; i < 100; ++i) probe_->Refresh();
  xfce->active = false;
  probe_->Refresh();
  EXPECT_TRUE(WaitFor(false));  // the others are still asked
  EXPECT_EQ(silent->asked, 1);  // one question at a time, however often it is asked to ask
}

TEST_F(DbusProbeTest, ServicesThatComeAndGo) {
  StartProbe();
  FakeSaver* cinnamon = Serve("org.cinnamon.ScreenSaver");
  cinnamon->active = true;
  EXPECT_TRUE(WaitFor(true));  // asked when it appeared
  EXPECT_TRUE(service_->unregisterService(QStringLiteral("org.cinnamon.ScreenSaver")));
  EXPECT_TRUE(WaitFor(false));  // gone while active
}

TEST(DbusProbeWithoutBus, DoesNotStart) {
  DbusSaverProbe probe("");
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") ||
      !qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
    GTEST_SKIP() << "a session bus may be there";
  EXPECT_FALSE(probe.Start());
  EXPECT_FALSE(probe.Running());
}

}  // namespace
}  // namespace chv

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

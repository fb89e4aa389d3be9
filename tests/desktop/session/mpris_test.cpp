// The media player interface on a private session bus, asked as a desktop's media keys and
// tools such as playerctl ask: by method calls and property reads from another connection.
#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTest>

#include "desktop/panel/v_slider.h"
#include "desktop/session/mpris_service.h"
#include "tests/desktop/desktop_fixture.h"
#include "tests/support/private_bus.h"

namespace chv::test {
namespace {

const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Every PropertiesChanged the service sends, in order.
class PropertyChanges : public QObject {
  Q_OBJECT
 public:
  std::vector<QVariantMap> seen;
 public slots:
  void Record(const QString&, const QVariantMap& changed, const QStringList&) {
    seen.push_back(changed);
  }
};

class MprisTest : public DesktopTest {
 protected:
  void SetUp() override {
    if (bus.Address().empty()) GTEST_SKIP() << bus.Why();
    const QString address = QString::fromStdString(bus.Address());
    client = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(address, QStringLiteral("mpris-test-client")));
    ASSERT_TRUE(client->isConnected());
    client->connect(QString(), kPath, kProperties, QStringLiteral("PropertiesChanged"), &changes,
                    SLOT(Record(QString, QVariantMap, QStringList)));
    WriteIni("[Setup]\nSound=rain\nVolume=40\n");
    Start(QDBusConnection::connectToBus(address, QStringLiteral("mpris-test-service")));
    // The name is asked for without waiting; a round trip to the service has it settled.
    Get(kRoot, QStringLiteral("Identity"));
  }
  void TearDown() override {
    app.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("mpris-test-client"));
    QDBusConnection::disconnectFromBus(QStringLiteral("mpris-test-service"));
  }

  // A call that the service, on this same thread, answers while we wait for it; then the
  // panel messages the call posted are handled.
  QDBusMessage Call(const QDBusMessage& m) {
    QDBusPendingCall pending = client->asyncCall(m);
    QDBusPendingCallWatcher watcher(pending);
    if (!watcher.isFinished()) {
      QEventLoop loop;
      QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
      loop.exec();
    }
    QCoreApplication::processEvents();
    return pending.reply();
  }
  QDBusMessage Method(const QString& interface, const QString& name) {
    return Call(QDBusMessage::createMethodCall(MprisService::kServiceName, kPath, interface, name));
  }
  QVariant Get(const QString& interface, const QString& property) {
    QDBusMessage m = QDBusMessage::createMethodCall(MprisService::kServiceName, kPath, kProperties,
                                                    QStringLiteral("Get"));
    m << interface << property;
    const QDBusMessage reply = Call(m);
    if (reply.type() != QDBusMessage::ReplyMessage) return {};
    return reply.arguments().value(0).value<QDBusVariant>().variant();
  }
  QVariantMap Metadata() {
    return qdbus_cast<QVariantMap>(Get(kPlayer, QStringLiteral("Metadata")));
  }

  PrivateSessionBus bus;
  std::unique_ptr<QDBusConnection> client;

  PropertyChanges changes;
};

TEST_F(MprisTest, PlayPauseStartsAndStopsTheSoundAndThePlaybackStatusFollows) {
  EXPECT_EQ(Get(kPlayer, QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Stopped"));
  ASSERT_EQ(Method(kPlayer, QStringLiteral("PlayPause")).type(), QDBusMessage::ReplyMessage);
  EXPECT_TRUE(Playing());
  EXPECT_TRUE(device.IsOpen());
  EXPECT_EQ(Panel().Pressed(), kPlayButtonId) << "the Play button latched as for a click";
  EXPECT_EQ(Get(kPlayer, QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));
  Method(kPlayer, QStringLiteral("PlayPause"));
  EXPECT_FALSE(Playing());
  EXPECT_EQ(Panel().Pressed(), kStopButtonId);
  EXPECT_EQ(Get(kPlayer, QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Stopped"));

  // Clients that listen instead of asking were told each change.
  std::vector<QString> statuses;
  for (const QVariantMap& c : changes.seen)
    if (c.contains(QStringLiteral("PlaybackStatus")))
      statuses.push_back(c.value(QStringLiteral("PlaybackStatus")).toString());
  EXPECT_EQ(statuses, (std::vector<QString>{QStringLiteral("Playing"), QStringLiteral("Stopped")}));
}

TEST_F(MprisTest, PlayStopAndPauseDoWhatTheirNamesSayAndRepeatsChangeNothing) {
  Method(kPlayer, QStringLiteral("Play"));
  Method(kPlayer, QStringLiteral("Play"));
  EXPECT_TRUE(Playing());
  Method(kPlayer, QStringLiteral("Pause"));
  EXPECT_FALSE(Playing()) << "a generated sound has nothing to pause at: it stops";
  Method(kPlayer, QStringLiteral("Play"));
  Method(kPlayer, QStringLiteral("Stop"));
  Method(kPlayer, QStringLiteral("Stop"));
  EXPECT_FALSE(Playing());
  EXPECT_FALSE(device.IsOpen());
  EXPECT_EQ(ops, (std::vector<std::string>{"open", "close", "open", "close"}));
}

// With layers under the sound, the title names the whole mix.
TEST_F(MprisTest, TheTitleNamesTheMix) {
  LayerPanel& layers = frame->Panel()->Engine().Layers();
  layers.SoundChosen(0, "fire");
  layers.SoundChosen(2, "cricket");
  emit frame->Panel()->StateChanged();
  QCoreApplication::processEvents();
  EXPECT_EQ(Metadata().value(QStringLiteral("xesam:title")).toString(),
            QStringLiteral("rain + fire + cricket"));
  layers.Switched(0, false);
  emit frame->Panel()->StateChanged();
  QCoreApplication::processEvents();
  EXPECT_EQ(Metadata().value(QStringLiteral("xesam:title")).toString(),
            QStringLiteral("rain + cricket"));
}

TEST_F(MprisTest, TheTitleIsTheLoadedSoundsNameAndNothingWhenNoneIsLoaded) {
  QVariantMap m = Metadata();
  EXPECT_EQ(m.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("rain"));
  EXPECT_EQ(m.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
            QStringLiteral("/org/chirrava/sound/rain"));
  EXPECT_TRUE(Get(kPlayer, QStringLiteral("CanPlay")).toBool());

  Choose("cricket");
  EXPECT_EQ(Metadata().value(QStringLiteral("xesam:title")).toString(), QStringLiteral("cricket"));

  // A sound that does not load has no title, and nothing to play.
  Choose("broken");
  ASSERT_EQ(boxes.shown.size(), 1u) << "the load failure was reported";
  m = Metadata();
  EXPECT_FALSE(m.contains(QStringLiteral("xesam:title")));
  EXPECT_EQ(m.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
            QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
  EXPECT_FALSE(Get(kPlayer, QStringLiteral("CanPlay")).toBool());
}

TEST_F(MprisTest, VolumeIsTheVolumeSettingAndSettingItActsAsTheSliderDoes) {
  EXPECT_DOUBLE_EQ(Get(kPlayer, QStringLiteral("Volume")).toDouble(), 0.40);
  Method(kPlayer, QStringLiteral("Play"));
  ASSERT_TRUE(Playing());
  ops.clear();

  QDBusMessage set = QDBusMessage::createMethodCall(MprisService::kServiceName, kPath, kProperties,
                                                    QStringLiteral("Set"));
  set << kPlayer << QStringLiteral("Volume") << QVariant::fromValue(QDBusVariant(0.25));
  ASSERT_EQ(Call(set).type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(settings.Volume, 25);
  EXPECT_EQ(frame->Panel()->VolumeSlider->value(), 75) << "the thumb moved";
  EXPECT_EQ(frame->Panel()->VolumeText->text(), QStringLiteral("25"));
  // The slider's end of scroll: a playing sound restarts at the new volume.
  EXPECT_EQ(ops, (std::vector<std::string>{"close", "open"}));
  EXPECT_TRUE(Playing());
  EXPECT_DOUBLE_EQ(Get(kPlayer, QStringLiteral("Volume")).toDouble(), 0.25);
}

// A slider let go while the sound plays restarts it (stop, the late notifications, play): the
// listener hears no stop, and neither clients that listen nor the tray are told of one.
TEST_F(MprisTest, ASliderReleaseWhilePlayingIsNoStopForTheMediaControlsOrTheTray) {
  Method(kPlayer, QStringLiteral("Play"));
  ASSERT_TRUE(Playing());
  // A round trip first: the start's own change of PlaybackStatus has arrived before the count.
  ASSERT_EQ(Get(kPlayer, QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));
  changes.seen.clear();
  ops.clear();
  std::vector<QString> tooltips;
  QObject::connect(frame->Panel(), &TAppDialog::StateChanged, frame,
                   [&] { tooltips.push_back(Tray().ToolTip()); });
  for (TVSlider* slider : {frame->Panel()->VolumeSlider, frame->Panel()->TempoSlider})
    QTest::keyClick(slider, Qt::Key_Up);
  // Round trips to the service: every signal it sent meanwhile has arrived.
  EXPECT_DOUBLE_EQ(Get(kPlayer, QStringLiteral("Volume")).toDouble(), 0.41);
  EXPECT_EQ(ops, (std::vector<std::string>{"close", "open", "close", "open"}))
      << "each release restarted the sound";
  EXPECT_TRUE(Playing());
  for (const QVariantMap& c : changes.seen)
    EXPECT_FALSE(c.contains(QStringLiteral("PlaybackStatus")))
        << c.value(QStringLiteral("PlaybackStatus")).toString().toStdString();
  ASSERT_FALSE(tooltips.empty());
  for (const QString& tip : tooltips) EXPECT_EQ(tip.toStdString(), "Chirrava: rain (playing)");
  EXPECT_EQ(Get(kPlayer, QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));
}

TEST_F(MprisTest, TheApplicationInterfaceRaisesAndQuits) {
  EXPECT_EQ(Get(kRoot, QStringLiteral("Identity")).toString(), QStringLiteral("Chirrava"));
  EXPECT_EQ(Get(kRoot, QStringLiteral("DesktopEntry")).toString(),
            QStringLiteral("org.chirrava.chirrava"));
  frame->hide();
  Method(kRoot, QStringLiteral("Raise"));
  EXPECT_TRUE(frame->isVisible());
  Method(kPlayer, QStringLiteral("Play"));
  Method(kRoot, QStringLiteral("Quit"));
  QCoreApplication::processEvents();
  EXPECT_TRUE(closed);
  EXPECT_FALSE(Playing());
  EXPECT_NE(Ini().find("Volume=40"), std::string::npos) << "the normal shutdown wrote settings";
}

}  // namespace
}  // namespace chv::test

#include "mpris_test.moc"

/*
 * Translates between D-Bus clients and a MediaPlayerPort. Two adaptors owned by MprisService
 * expose its properties and slots: reads go through the service to the port, and a transport call
 * becomes a message number that is posted to the port. RegisterOnSessionBus connects on a second
 * thread and hands the connection back to the service's own thread through the Mailbox, where
 * Register exports the object and records the values clients start from. StateChanged compares
 * against those values and stays silent until registration has succeeded.
 */
#include "desktop/session/mpris_service.h"

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QStringList>
#include <mutex>
#include <thread>

namespace chv {

namespace {

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
// No track: what the interface defines for "nothing loaded".
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

// org.mpris.MediaPlayer2: the application.
class RootAdaptor final : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
  Q_PROPERTY(bool CanQuit READ CanQuit)
  Q_PROPERTY(bool CanRaise READ CanRaise)
  Q_PROPERTY(bool HasTrackList READ HasTrackList)
  Q_PROPERTY(QString Identity READ Identity)
  Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
  Q_PROPERTY(QStringList SupportedUriSchemes READ NoStrings)
  Q_PROPERTY(QStringList SupportedMimeTypes READ NoStrings)

 public:
  // The service is passed as the QObject parent, which both ties the adaptor's lifetime to it and
  // lets ExportAdaptors find the adaptor when the object is registered.
  explicit RootAdaptor(MprisService* service) : QDBusAbstractAdaptor(service), s_(service) {}
  bool CanQuit() const { return true; }
  bool CanRaise() const { return true; }
  bool HasTrackList() const { return false; }
  QString Identity() const { return QStringLiteral("Chirrava"); }
  QString DesktopEntry() const { return MprisService::kDesktopEntry; }
  QStringList NoStrings() const { return {}; }

 public slots:
  void Raise() { s_->Port().Raise(); }
  void Quit() { s_->Port().Quit(); }

 private:
  MprisService* s_;
};

// org.mpris.MediaPlayer2.Player: the transport. A generated sound has no position, no next
// or previous and one rate; those members answer as the interface asks of such a player.
class PlayerAdaptor final : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
  Q_PROPERTY(double Rate READ One WRITE SetRate)
  Q_PROPERTY(double MinimumRate READ One)
  Q_PROPERTY(double MaximumRate READ One)
  Q_PROPERTY(QVariantMap Metadata READ Metadata)
  Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
  Q_PROPERTY(qlonglong Position READ Position)
  Q_PROPERTY(bool CanGoNext READ No)
  Q_PROPERTY(bool CanGoPrevious READ No)
  Q_PROPERTY(bool CanPlay READ CanPlay)
  Q_PROPERTY(bool CanPause READ CanPlay)
  Q_PROPERTY(bool CanSeek READ No)
  Q_PROPERTY(bool CanControl READ Yes)

 public:
  explicit PlayerAdaptor(MprisService* service) : QDBusAbstractAdaptor(service), s_(service) {}
  QString PlaybackStatus() const { return s_->PlaybackStatus(); }
  double One() const { return 1.0; }
  void SetRate(double) {}
  QVariantMap Metadata() const { return s_->Metadata(); }
  double Volume() const { return s_->Volume(); }
  // The media volume is converted to the port's own scale first. StateChanged then reads the
  // volume back from the port, so clients are told what the port reports and not the number they
  // sent.
  void SetVolume(double v) {
    s_->Port().SetVolume(VolumeFromMedia(v));
    s_->StateChanged();
  }
  qlonglong Position() const { return 0; }
  bool No() const { return false; }
  bool Yes() const { return true; }
  // Play needs a sound; while one is loaded, Pause (which stops) is always possible.
  bool CanPlay() const { return !s_->Port().SoundName().empty(); }

 public slots:
  void Play() { Do(MediaCommand::Play); }
  void Pause() { Do(MediaCommand::Pause); }
  void PlayPause() { Do(MediaCommand::PlayPause); }
  void Stop() { Do(MediaCommand::Stop); }
  void Next() {}
  void Previous() {}
  void Seek(qlonglong) {}
  void SetPosition(const QDBusObjectPath&, qlonglong) {}
  void OpenUri(const QString&) {}

 private:
  // The message depends on the command and on the port's state at this moment, so a request is
  // judged afresh when it arrives. Zero means there is nothing to do, and nothing is posted.
  void Do(MediaCommand cmd) {
    MediaPlayerPort& p = s_->Port();
    if (const uint32_t m = PanelMessageFor(cmd, p.Playing(), p.Pressed())) p.Post(m);
  }
  MprisService* s_;
};

}  // namespace

const QString MprisService::kServiceName = QStringLiteral("org.mpris.MediaPlayer2.chirrava");
const QString MprisService::kDesktopEntry = QStringLiteral("org.chirrava.chirrava");

// Shared by the service and the connecting thread, so it outlives whichever of them ends first.
// The mutex guards the pointer.
struct MprisService::Mailbox {
  std::mutex mutex;
  MprisService* service = nullptr;  // cleared when the service goes
};

MprisService::MprisService(MediaPlayerPort& port, QDBusConnection bus, QObject* parent)
    : QObject(parent), port_(port), bus_(std::move(bus)), mailbox_(std::make_shared<Mailbox>()) {
  mailbox_->service = this;
  new RootAdaptor(this);
  new PlayerAdaptor(this);
}

MprisService::~MprisService() {
  {
    // If the connecting thread is just posting its call, this waits until it has finished.
    // Afterwards that thread finds null and leaves the service alone.
    std::lock_guard lock(mailbox_->mutex);
    mailbox_->service = nullptr;
  }
  if (registered_) bus_.unregisterObject(kObjectPath);
}

void MprisService::RegisterOnSessionBus() {
  // Detached: a thread stuck on a bus that stopped answering while it connected must not hold
  // up the program's end.
  std::thread([mailbox = mailbox_] {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    // Under the lock the service cannot go; a call posted to it is dropped if it goes later.
    std::lock_guard lock(mailbox->mutex);
    if (MprisService* service = mailbox->service) {
      // Queued to the service's thread, so bus_ and registered_ are changed there and need no lock
      // of their own. The lock is held only while posting, not during registration.
      QMetaObject::invokeMethod(
          service,
          [service, bus] {
            // A second RegisterOnSessionBus call may have queued this as well; the first to
            // succeed wins and its connection stays.
            if (service->registered_) return;
            service->bus_ = bus;
            service->Register();
          },
          Qt::QueuedConnection);
    }
  }).detach();
}

bool MprisService::Register() {
  if (!bus_.isConnected()) return false;
  // The object is exported before the name is requested, so a client that sees the name appear
  // finds the object already there.
  if (!bus_.registerObject(kObjectPath, this, QDBusConnection::ExportAdaptors)) return false;
  registered_ = true;
  // RequestName, without waiting for its answer: with the name taken (a player of another
  // user session on the same bus) the program simply is not reachable by it.
  QDBusMessage request = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
  // With this flag the bus refuses a name that is taken instead of putting the program in the
  // queue for it. The type must be unsigned, as RequestName expects a 32-bit unsigned argument.
  constexpr uint kDoNotQueue = 4;
  request << kServiceName << kDoNotQueue;
  bus_.asyncCall(request);
  // Takes the present values as the baseline, so the first StateChanged reports only what has
  // changed since registration.
  sentStatus_ = PlaybackStatus();
  sentMetadata_ = Metadata();
  sentVolume_ = Volume();
  return true;
}

QString MprisService::PlaybackStatus() const {
  return port_.Playing() ? QStringLiteral("Playing") : QStringLiteral("Stopped");
}

QVariantMap MprisService::Metadata() const {
  const std::string sound = port_.SoundName();
  QVariantMap m;
  if (sound.empty()) {
    m.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(kNoTrack)));
    return m;
  }
  // The id must travel as a D-Bus object path, not as a string, hence the QDBusObjectPath wrapped
  // in the variant.
  m.insert(QStringLiteral("mpris:trackid"),
           QVariant::fromValue(QDBusObjectPath(QString::fromStdString(SoundTrackId(sound)))));
  m.insert(QStringLiteral("xesam:title"), QString::fromStdString(sound));
  return m;
}

double MprisService::Volume() const {
  return MediaFromVolume(port_.Volume());
}

void MprisService::StateChanged() {
  if (!registered_) return;
  QVariantMap changed;
  if (const QString status = PlaybackStatus(); status != sentStatus_) {
    sentStatus_ = status;
    changed.insert(QStringLiteral("PlaybackStatus"), status);
  }
  if (const QVariantMap metadata = Metadata(); metadata != sentMetadata_) {
    sentMetadata_ = metadata;
    changed.insert(QStringLiteral("Metadata"), metadata);
    // Both flags depend on whether a sound is loaded, which also decides the metadata, so they are
    // sent along with it. Swapping one sound for another sends them again with the same value
    // true.
    changed.insert(QStringLiteral("CanPlay"), !port_.SoundName().empty());
    changed.insert(QStringLiteral("CanPause"), !port_.SoundName().empty());
  }
  if (const double volume = Volume(); volume != sentVolume_) {
    sentVolume_ = volume;
    changed.insert(QStringLiteral("Volume"), volume);
  }
  if (changed.isEmpty()) return;
  QDBusMessage signal =
      QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                 QStringLiteral("PropertiesChanged"));
  // The empty list is for properties named without a value; here the new values are in the map, so
  // clients need not ask again.
  signal << kPlayerInterface << changed << QStringList();
  bus_.send(signal);
}

}  // namespace chv

#include "mpris_service.moc"

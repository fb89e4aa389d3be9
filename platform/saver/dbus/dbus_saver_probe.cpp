#include "platform/saver/dbus/dbus_saver_probe.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <chrono>
#include <mutex>

#include "platform/bus/session_bus.h"
#include "platform/saver/dbus/dbus_saver_worker.h"

namespace chv {

struct DbusSaverProbe::Shared {
  std::atomic<bool> running{false};
  // Held while the listener runs; cleared by the probe's destructor so that the listener is
  // never called once the probe is gone.
  std::mutex calls;
  bool attached = true;
};

namespace {

constexpr int kCallTimeoutMs = 5000;
// How long the bus may take to answer before the probe connects; a bus that does not answer
// by then is not connected to in this run.
constexpr std::chrono::milliseconds kConnectTimeout{2000};

struct ServiceName {
  const char* service;
  const char* path;
  const char* interface;
};

// In the order they are asked.
constexpr ServiceName kServices[] = {
    {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver"},
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver"},
    {"org.mate.ScreenSaver", "/org/mate/ScreenSaver", "org.mate.ScreenSaver"},
    {"org.xfce.ScreenSaver", "/org/xfce/ScreenSaver", "org.xfce.ScreenSaver"},
    {"org.cinnamon.ScreenSaver", "/org/cinnamon/ScreenSaver", "org.cinnamon.ScreenSaver"},
};

}  // namespace

SaverService::SaverService(QDBusConnection bus, QString service, QString path, QString interface,
                           std::function<void()> changed)
    : bus_(std::move(bus)),
      service_(std::move(service)),
      path_(std::move(path)),
      interface_(std::move(interface)),
      changed_(std::move(changed)) {
  bus_.connect(service_, path_, interface_, QStringLiteral("ActiveChanged"), this,
               SLOT(ActiveChanged(bool)));
  watcher_ =
      new QDBusServiceWatcher(service_, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString&, const QString& newOwner) {
            Gone();
            if (!newOwner.isEmpty()) Ask();
          });
}

void SaverService::Ask() {
  if (unsupported_ || absent_ || asking_) return;
  QDBusMessage call =
      QDBusMessage::createMethodCall(service_, path_, interface_, QStringLiteral("GetActive"));
  call.setAutoStartService(false);
  asking_ = true;
  auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call, kCallTimeoutMs), this);
  const int owner = owner_;
  connect(pending, &QDBusPendingCallWatcher::finished, this,
          [this, owner](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            asking_ = false;
            // The name changed hands while the question was out: ask whoever has it now.
            if (owner != owner_) return Ask();
            const QDBusPendingReply<bool> reply = *w;
            if (reply.isValid()) {
              active_ = reply.value();
            } else {
              const QDBusError::ErrorType e = reply.error().type();
              if (e == QDBusError::NotSupported || e == QDBusError::UnknownMethod ||
                  e == QDBusError::UnknownInterface || e == QDBusError::UnknownObject)
                unsupported_ = true;
              // Asked again once the watcher sees the name taken.
              if (e == QDBusError::ServiceUnknown) absent_ = true;
              // A service that is not there says nothing; one that did not answer in time
              // keeps what it said last.
              if (e != QDBusError::NoReply && e != QDBusError::Timeout) active_ = false;
            }
            changed_();
          });
}

void SaverService::ActiveChanged(bool active) {
  if (unsupported_) return;
  active_ = active;
  changed_();
}

void SaverService::Gone() {
  ++owner_;
  absent_ = false;
  active_ = false;
  unsupported_ = false;
  changed_();
}

DbusSaverWorker::DbusSaverWorker(QString address, std::shared_ptr<DbusSaverProbe::Shared> shared,
                                 DbusSaverProbe::Listener listener)
    : address_(std::move(address)), shared_(std::move(shared)), listener_(std::move(listener)) {}

DbusSaverWorker::~DbusSaverWorker() {
  for (SaverService* s : services_) delete s;
  if (!connectionName_.isEmpty()) QDBusConnection::disconnectFromBus(connectionName_);
}

void DbusSaverWorker::Begin() {
  // Qt's connect waits for the bus without a timeout, on the thread that sets up every D-Bus
  // connection of the process: never to a bus that has not just answered.
  if (!BusAnswers(address_.toStdString(), kConnectTimeout)) return;
  connectionName_ = QStringLiteral("chirrava-saver-%1").arg(reinterpret_cast<quintptr>(this));
  QDBusConnection bus = QDBusConnection::connectToBus(address_, connectionName_);
  if (!bus.isConnected()) return;
  for (const ServiceName& n : kServices)
    services_.push_back(new SaverService(bus, QString::fromLatin1(n.service),
                                         QString::fromLatin1(n.path),
                                         QString::fromLatin1(n.interface), [this] { Update(); }));
  Refresh();
}

void DbusSaverWorker::Refresh() {
  for (SaverService* s : services_) s->Ask();
}

void DbusSaverWorker::Update() {
  bool running = false;
  for (const SaverService* s : services_) running = running || s->Active();
  shared_->running.store(running);
  std::lock_guard lock(shared_->calls);
  if (shared_->attached && listener_) listener_(running);
}

DbusSaverProbe::DbusSaverProbe(std::string address, Listener listener)
    : address_(address.empty() ? SessionBusAddress() : std::move(address)),
      listener_(std::move(listener)),
      shared_(std::make_shared<Shared>()) {}

DbusSaverProbe::~DbusSaverProbe() {
  {
    std::lock_guard lock(shared_->calls);
    shared_->attached = false;
  }
  if (!thread_) return;
  thread_->quit();
  // The thread only ever waits on the bus while it connects; one stuck there is left behind
  // rather than holding up the caller.
  if (thread_->wait(QDeadlineTimer(2000))) {
    delete thread_;  // the worker went with the thread's finished signal
  }
}

bool DbusSaverProbe::Start() {
  if (thread_) return true;
  if (address_.empty()) return false;
  thread_ = new QThread;
  worker_ = new DbusSaverWorker(QString::fromStdString(address_), shared_, listener_);
  worker_->moveToThread(thread_);
  QObject::connect(thread_, &QThread::started, worker_, &DbusSaverWorker::Begin);
  QObject::connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
  thread_->start();
  return true;
}

void DbusSaverProbe::Refresh() {
  if (worker_) QMetaObject::invokeMethod(worker_, &DbusSaverWorker::Refresh, Qt::QueuedConnection);
}

bool DbusSaverProbe::Running() const {
  return shared_->running.load();
}

}  // namespace chv

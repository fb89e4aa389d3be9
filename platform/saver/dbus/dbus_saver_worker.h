#pragma once
// The D-Bus probe's objects on its own thread (dbus_saver_probe.h).
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "platform/saver/dbus/dbus_saver_probe.h"

class QDBusServiceWatcher;

namespace chv {

// One screen-saver service: its last answer, whether it said it cannot answer, and whether a
// question is on its way.
class SaverService : public QObject {
  Q_OBJECT
 public:
  SaverService(QDBusConnection bus, QString service, QString path, QString interface,
               std::function<void()> changed);
  void Ask();
  bool Active() const { return active_; }

 public Q_SLOTS:
  void ActiveChanged(bool active);

 private:
  void Gone();
  QDBusConnection bus_;
  QString service_, path_, interface_;
  std::function<void()> changed_;
  QDBusServiceWatcher* watcher_ = nullptr;
  bool active_ = false;
  bool unsupported_ = false;  // until another program owns the name
  bool absent_ = false;       // nobody owned the name when it was last asked
  int owner_ = 0;             // counts the changes of the name's owner
  bool asking_ = false;
};

class DbusSaverWorker : public QObject {
  Q_OBJECT
 public:
  DbusSaverWorker(QString address, std::shared_ptr<DbusSaverProbe::Shared> shared,
                  DbusSaverProbe::Listener listener);
  ~DbusSaverWorker() override;

 public Q_SLOTS:
  void Begin();
  void Refresh();

 private:
  void Update();
  QString address_;
  std::shared_ptr<DbusSaverProbe::Shared> shared_;
  DbusSaverProbe::Listener listener_;
  QString connectionName_;
  std::vector<SaverService*> services_;
};

}  // namespace chv

#pragma once
// SIGINT, SIGTERM and SIGHUP close the program. The signals are blocked in every thread
// (BlockStopSignals, platform/process/stop_signals.h) and taken from their signalfd by the
// event loop, so no work ever runs in a signal handler.
#include <QObject>

class QSocketNotifier;

namespace chv {

class StopSignals final : public QObject {
  Q_OBJECT
 public:
  // Watches the descriptor BlockStopSignals returned; takes ownership of it.
  explicit StopSignals(int fd, QObject* parent = nullptr);
  ~StopSignals() override;

 signals:
  void StopRequested(int signalNumber);

 private:
  int fd_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace chv

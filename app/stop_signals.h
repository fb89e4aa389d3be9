#pragma once
// SIGINT, SIGTERM and SIGHUP close the program the way its Exit command does. The signals are
// blocked in every thread and taken from a signalfd by the event loop, so no work ever runs
// in a signal handler.
#include <QObject>

class QSocketNotifier;

namespace chv {

class StopSignals final : public QObject {
  Q_OBJECT
 public:
  // Call before the first thread starts (before QApplication), so every thread inherits
  // the mask. Returns the signalfd, or -1.
  static int Block();

  // Watches the descriptor Block returned; takes ownership of it.
  explicit StopSignals(int fd, QObject* parent = nullptr);
  ~StopSignals() override;

 signals:
  void StopRequested(int signalNumber);

 private:
  int fd_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace chv

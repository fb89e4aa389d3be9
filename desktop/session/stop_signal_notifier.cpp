/*
 * Turns stop signals read from a signalfd into StopRequested emissions in the event loop; a
 * negative descriptor leaves the object idle.
 */
#include "desktop/session/stop_signal_notifier.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace chv {

StopSignals::StopSignals(int fd, QObject* parent) : QObject(parent), fd_(fd) {
  if (fd_ < 0) return;
  notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    signalfd_siginfo info{};
    // Needs a non-blocking descriptor: the loop ends only when a read yields less than a whole
    // record.
    while (::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
      emit StopRequested(static_cast<int>(info.ssi_signo));
  });
}

StopSignals::~StopSignals() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace chv

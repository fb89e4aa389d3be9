/*
 * Block makes the descriptor before any object exists; the constructor has the event loop watch
 * it, turning signals read from it into StopRequested, and the destructor closes it.
 */
#include "app/stop_signals.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace chv {

int StopSignals::Block() {
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGINT);
  sigaddset(&mask, SIGTERM);
  sigaddset(&mask, SIGHUP);
  if (pthread_sigmask(SIG_BLOCK, &mask, nullptr) != 0) return -1;
  return ::signalfd(-1, &mask, SFD_CLOEXEC | SFD_NONBLOCK);
}

StopSignals::StopSignals(int fd, QObject* parent) : QObject(parent), fd_(fd) {
  if (fd_ < 0) return;
  notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    signalfd_siginfo info{};
    // The descriptor is non-blocking, so read returns -1 and ends the loop once no signal is
    // pending.
    while (::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
      emit StopRequested(static_cast<int>(info.ssi_signo));
  });
}

StopSignals::~StopSignals() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace chv

#include "platform/process/stop_signals.h"

#include "platform/process/event_fd.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

namespace chv {

int BlockStopSignals() {
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGINT);
  sigaddset(&mask, SIGTERM);
  sigaddset(&mask, SIGHUP);
  if (pthread_sigmask(SIG_BLOCK, &mask, nullptr) != 0) return -1;
  return ::signalfd(-1, &mask, SFD_CLOEXEC | SFD_NONBLOCK);
}

struct StopDeadline::Shared {
  int signalFd;
  int writeFd;
  EventFd end;  // counts the exit status plus one, once the program's work is done
  std::chrono::milliseconds grace;
};

namespace {

[[noreturn]] void EndBySignal(int signo, std::chrono::milliseconds grace) {
  std::fprintf(stderr, "%s: %s, but the program did not end within %.1f s: ending it now\n",
               program_invocation_short_name, strsignal(signo), grace.count() / 1000.0);
  std::fflush(stderr);
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigaction(signo, &byDefault, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signo);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signo);
  ::_exit(128 + signo);  // not reached: the default action of every stop signal ends the process
}

[[noreturn]] void EndWithStatus(int status, std::chrono::milliseconds grace) {
  std::fprintf(stderr, "%s: still there %.1f s after the end of its work: ending it now\n",
               program_invocation_short_name, grace.count() / 1000.0);
  std::fflush(stderr);
  ::_exit(status);
}

void Watch(const StopDeadline::Shared& s) {
  int signo = 0;    // the first stop signal, once one came
  int status = -1;  // the program's exit status, once its work is done
  bool armed = false;
  std::chrono::steady_clock::time_point deadline;
  for (;;) {
    int timeout = -1;
    if (armed) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      timeout = static_cast<int>(std::max<long long>(left.count(), 0));
    }
    pollfd fds[2] = {{s.signalFd, POLLIN, 0}, {s.end.Fd(), POLLIN, 0}};
    const int n = ::poll(fds, 2, timeout);
    if (n < 0 && errno != EINTR) return;
    if (armed && std::chrono::steady_clock::now() >= deadline) {
      // A program that answered the signal and ended its work ends with its own status.
      if (status >= 0) EndWithStatus(status, s.grace);
      EndBySignal(signo, s.grace);
    }
    signalfd_siginfo info{};
    while (::read(s.signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
      ::send(s.writeFd, &info, sizeof info, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (signo == 0) {
        signo = static_cast<int>(info.ssi_signo);
        armed = true;
        deadline = std::chrono::steady_clock::now() + s.grace;
      }
    }
    if (const uint64_t ended = s.end.Drain(); ended != 0) {
      status = static_cast<int>(ended - 1);
      if (!armed) deadline = std::chrono::steady_clock::now() + s.grace;
      armed = true;
    }
  }
}

}  // namespace

StopDeadline::StopDeadline(int signalFd, std::chrono::milliseconds grace) {
  if (signalFd < 0) return;
  // Datagrams: each read takes one signal's record, as from the signalfd itself.
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair) != 0) return;
  EventFd end;
  if (!end.Valid()) {
    ::close(pair[0]);
    ::close(pair[1]);
    return;
  }
  readFd_ = pair[0];
  shared_ = new Shared{signalFd, pair[1], std::move(end), grace};
  std::thread([s = shared_] { Watch(*s); }).detach();
}

void StopDeadline::EndWithin(int status) {
  if (!shared_) return;
  shared_->end.Add(static_cast<uint64_t>(status) + 1);
}

}  // namespace chv

/*
 * Forks a dbus-daemon that writes to a pipe, blocks until its first line arrives and keeps that
 * line as the address.
 */
#include "tests/support/private_bus.h"

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace chv::test {

PrivateSessionBus::PrivateSessionBus() {
  int out[2];
  if (::pipe(out) != 0) {
    why_ = "no pipe";
    return;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    why_ = "no fork";
    return;
  }
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::close(out[1]);
    ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address=1",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  pid_ = pid;
  // The daemon prints its address once it listens; nothing before that is usable.
  std::string line;
  char c;
  while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
  ::close(out[0]);
  // A failed exec closes the pipe without a line. The child's id is already stored, so the
  // destructor still reaps it.
  if (line.empty()) {
    why_ = "dbus-daemon --session did not start (is the dbus-daemon package installed?)";
    return;
  }
  address_ = line;
}

void PrivateSessionBus::Freeze(bool frozen) {
  if (pid_ > 0) ::kill(pid_, frozen ? SIGSTOP : SIGCONT);
}

// SIGTERM stays pending in a frozen daemon, so without the SIGCONT waitpid would block.
PrivateSessionBus::~PrivateSessionBus() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGCONT);
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

}  // namespace chv::test

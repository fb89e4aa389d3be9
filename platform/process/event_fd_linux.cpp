#include "platform/process/event_fd.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace chv {

EventFd::EventFd() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

EventFd::~EventFd() {
  if (fd_ >= 0) ::close(fd_);
}

EventFd& EventFd::operator=(EventFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void EventFd::Signal() const {
  if (fd_ < 0) return;
  const uint64_t one = 1;
  // Only a counter at its limit (2^64 - 2 signals undrained) refuses the write, and then the
  // descriptor is readable already: nothing is lost.
  [[maybe_unused]] const ssize_t n = ::write(fd_, &one, sizeof one);
}

void EventFd::Drain() const {
  if (fd_ < 0) return;
  uint64_t count = 0;
  [[maybe_unused]] const ssize_t n = ::read(fd_, &count, sizeof count);
}

}  // namespace chv

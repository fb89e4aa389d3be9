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

void EventFd::Add(uint64_t count) const {
  if (fd_ < 0 || count == 0) return;
  // Only a counter at its limit (2^64 - 2 undrained) refuses the write, and then the
  // descriptor is readable already: nothing is lost that a waiter would act on.
  [[maybe_unused]] const ssize_t n = ::write(fd_, &count, sizeof count);
}

uint64_t EventFd::Drain() const {
  if (fd_ < 0) return 0;
  uint64_t count = 0;
  if (::read(fd_, &count, sizeof count) != static_cast<ssize_t>(sizeof count)) return 0;
  return count;
}

}  // namespace chv

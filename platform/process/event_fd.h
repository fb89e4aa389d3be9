#pragma once
// A descriptor that one thread signals and another waits on with poll() (or hands to an event
// loop: a QSocketNotifier, the terminal player's poll): an eventfd, non-blocking and
// close-on-exec. Signals add up until the next Drain, so a waiter that drains before it
// looks at what it was woken for never misses one that comes while it looks.
//
// Signal is async-signal-safe and lock-free, so an audio thread may call it; Drain and the
// descriptor itself belong to the waiting side. A descriptor that could not be made (the
// process is out of descriptors) is -1: Valid() says so, and Signal and Drain do nothing.
#include <cstdint>

namespace chv {

class EventFd {
 public:
  EventFd();
  ~EventFd();
  EventFd(EventFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  EventFd& operator=(EventFd&& other) noexcept;
  EventFd(const EventFd&) = delete;
  EventFd& operator=(const EventFd&) = delete;

  bool Valid() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  // Makes the descriptor readable until the next Drain.
  void Signal() const { Add(1); }
  // Signal with a count: the counts of the signals since the last Drain add up.
  void Add(uint64_t count) const;
  // Takes every signal so far: the descriptor is no longer readable. The sum of their counts,
  // 0 when there was none.
  uint64_t Drain() const;

 private:
  int fd_;
};

}  // namespace chv

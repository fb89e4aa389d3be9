#include "cli/live_play.h"

#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace chv {

LiveEnd RunLiveLoop(LiveOutput& device, MessageQueue& queue, SoundEngine& engine, int stopFd,
                    StatusLine& status) {
  pollfd fds[2] = {{stopFd, POLLIN, 0}, {device.WakeFd(), POLLIN, 0}};
  for (;;) {
    DrainMessages(queue, engine);
    if (!engine.Playing()) return LiveEnd::kStopped;
    status.Update(StatusLine::Clock::now());
    // The device wakes us for every finished buffer and for a lost output; the status line,
    // where it shows, when its time changes.
    if (poll(fds, 2, status.NextChangeMs(StatusLine::Clock::now())) < 0) {
      if (errno == EINTR) continue;
      std::perror("chirrava-play: poll");
      return LiveEnd::kInterrupted;  // stop cleanly rather than spin
    }
    if (fds[0].revents != 0) {
      signalfd_siginfo info{};
      [[maybe_unused]] const ssize_t n = read(stopFd, &info, sizeof info);
      return LiveEnd::kInterrupted;
    }
    if (fds[1].revents != 0) device.Pump();
  }
}

}  // namespace chv

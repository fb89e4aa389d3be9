#include "platform/wave/sdl/bounded_call.h"

#include <poll.h>
#include <time.h>

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/process/event_fd.h"

namespace chv {

namespace {

// What the caller and the helper thread share; freed by whichever lets go last.
struct Job {
  std::function<void()> work;
  std::function<void()> cleanUp;
  std::shared_ptr<std::atomic<int>> stuck;
  std::mutex mutex;
  bool finished = false;   // the work has returned
  bool abandoned = false;  // the caller stopped waiting first
  EventFd done;            // signalled when the work has returned in time
};

int64_t NowMs() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1000000;
}

void RunJob(const std::shared_ptr<Job>& job) {
  job->work();
  bool abandoned = false;
  {
    const std::lock_guard<std::mutex> lock(job->mutex);
    job->finished = true;
    abandoned = job->abandoned;
  }
  if (abandoned) {
    if (job->cleanUp) job->cleanUp();
    job->stuck->fetch_sub(1, std::memory_order_acq_rel);
    return;
  }
  job->done.Signal();
}

}  // namespace

BoundedResult BoundedCalls::Run(std::function<void()> work, std::function<void()> cleanUp,
                                int timeoutMs, int interruptFd) {
  auto job = std::make_shared<Job>();
  job->work = std::move(work);
  job->cleanUp = std::move(cleanUp);
  job->stuck = stuck_;
  if (!job->done.Valid()) {
    job->work();  // no way to wait with a bound: better late than never
    return BoundedResult::kDone;
  }
  try {
    std::thread([job] { RunJob(job); }).detach();
  } catch (const std::system_error&) {
    job->work();  // no thread to be had (the process is at its limit): the same
    return BoundedResult::kDone;
  }

  BoundedResult result = BoundedResult::kTimedOut;
  const int64_t deadline = NowMs() + timeoutMs;
  for (;;) {
    const int64_t left = deadline - NowMs();
    if (left <= 0) break;
    pollfd fds[2] = {{job->done.Fd(), POLLIN, 0}, {interruptFd, POLLIN, 0}};
    const int n = ::poll(fds, interruptFd >= 0 ? 2 : 1, static_cast<int>(left));
    if (n < 0 && errno != EINTR) break;
    if (n > 0 && fds[0].revents != 0) break;  // done: settled below
    if (n > 0 && interruptFd >= 0 && fds[1].revents != 0) {
      result = BoundedResult::kInterrupted;
      break;
    }
  }
  const std::lock_guard<std::mutex> lock(job->mutex);
  if (job->finished) return BoundedResult::kDone;
  job->abandoned = true;
  stuck_->fetch_add(1, std::memory_order_acq_rel);
  return result;
}

}  // namespace chv

// The stop signals are blocked and taken from the descriptor: a signal sent to the thread
// does not end the test process but waits there, to be read with its number; with none
// pending a read returns at once.
#include "platform/process/stop_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>

namespace chv {
namespace {

class StopSignalsTest : public ::testing::Test {
 protected:
  StopSignalsTest() { pthread_sigmask(SIG_SETMASK, nullptr, &saved_); }
  ~StopSignalsTest() override {
    if (fd_ >= 0) ::close(fd_);
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
  }
  sigset_t saved_{};
  int fd_ = -1;
};

TEST_F(StopSignalsTest, EachStopSignalWaitsOnTheDescriptorInsteadOfEndingTheProcess) {
  fd_ = BlockStopSignals();
  ASSERT_GE(fd_, 0);
  signalfd_siginfo info{};
  errno = 0;
  EXPECT_EQ(::read(fd_, &info, sizeof info), -1);  // nothing pending: no wait
  EXPECT_EQ(errno, EAGAIN);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    ASSERT_EQ(raise(sig), 0);  // the default action would end the process here
    ASSERT_EQ(::read(fd_, &info, sizeof info), static_cast<ssize_t>(sizeof info));
    EXPECT_EQ(static_cast<int>(info.ssi_signo), sig);
  }
}

}  // namespace
}  // namespace chv

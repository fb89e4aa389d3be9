// The stop signals are blocked and taken from the descriptor: a signal sent to the thread
// does not end the test process but waits there, to be read with its number; with none
// pending a read returns at once.
#include "platform/process/stop_signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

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

// The deadline, in a child process of the test's own that plays the program: one that reads
// the passed-on signal and ends, one that never gets to read it (held up from the start), one
// that reads it and is then held up in its close, and ones that end their work (after the
// signal, or without one) but whose exit is held up. The first ends by itself with the
// signal's record; the next two are ended by the signal, the last ones with their own status,
// each with a line on standard error.
TEST(StopDeadlineTest, AStopSignalOrTheEndOfTheWorkEndsTheProcessWhateverHoldsItUp) {
  enum class Program { Answers, NeverReads, ReadsThenHangs, EndsThenHangs, AnswersThenHangs };
  struct Case {
    const char* name;
    Program program;
    int signal;  // sent to the child; 0: none
  } const cases[] = {
      {"answers SIGTERM", Program::Answers, SIGTERM},
      {"answers SIGINT", Program::Answers, SIGINT},
      {"never reads SIGTERM", Program::NeverReads, SIGTERM},
      {"never reads SIGHUP", Program::NeverReads, SIGHUP},
      {"reads SIGTERM, then hangs", Program::ReadsThenHangs, SIGTERM},
      {"ends its work, then its exit hangs", Program::EndsThenHangs, 0},
      {"answers SIGTERM, ends its work, then its exit hangs", Program::AnswersThenHangs, SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char errPath[] = "/tmp/chirrava-deadline-XXXXXX";
    const int err = ::mkstemp(errPath);
    ASSERT_GE(err, 0);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::dup2(err, 2);
      StopDeadline deadline(BlockStopSignals(), std::chrono::milliseconds(200));
      [[maybe_unused]] const ssize_t w = ::write(ready[1], "r", 1);
      if (c.program == Program::EndsThenHangs) deadline.EndWithin(7);
      if (c.program == Program::NeverReads || c.program == Program::EndsThenHangs)
        for (;;) ::pause();
      pollfd p{deadline.Fd(), POLLIN, 0};
      signalfd_siginfo info{};
      while (::poll(&p, 1, -1) != 1 || ::read(deadline.Fd(), &info, sizeof info) <= 0) {
      }
      if (c.program == Program::AnswersThenHangs) deadline.EndWithin(7);
      if (c.program == Program::ReadsThenHangs || c.program == Program::AnswersThenHangs)
        for (;;) ::pause();
      ::_exit(static_cast<int>(info.ssi_signo));
    }
    char r;
    ASSERT_EQ(::read(ready[0], &r, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    if (c.signal != 0) ASSERT_EQ(::kill(pid, c.signal), 0);
    int status = 0;
    // Only a guard against a hang: the child ends a fifth of a second after the signal.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    pid_t got = 0;
    while ((got = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
      ::usleep(10000);
    if (got == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ADD_FAILURE() << "the child did not end";
    }
    std::string text(4096, '\0');
    text.resize(
        static_cast<size_t>(std::max<ssize_t>(::pread(err, text.data(), text.size(), 0), 0)));
    ::close(err);
    ::unlink(errPath);
    switch (c.program) {
      case Program::Answers:
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), c.signal) << "the record passed on is the signal's";
        EXPECT_EQ(text, "");
        break;
      case Program::NeverReads:
      case Program::ReadsThenHangs:
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);
        EXPECT_NE(text.find("did not end within 0.2 s: ending it now"), std::string::npos) << text;
        break;
      case Program::EndsThenHangs:
      case Program::AnswersThenHangs:
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 7);
        EXPECT_NE(text.find("still there 0.2 s after the end of its work"), std::string::npos)
            << text;
        break;
    }
  }
}

}  // namespace
}  // namespace chv

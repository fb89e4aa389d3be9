// Calls with a bound: the caller gets control back at the deadline or on an interrupt, and
// an abandoned call still finishes and cleans up on its own thread.
#include "platform/wave/sdl/bounded_call.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <future>
#include <memory>

namespace chv {
namespace {

// A descriptor that the work blocks on until the test writes to it: a server that does not
// answer until it is let go.
struct Gate {
  Gate() : fd(eventfd(0, EFD_CLOEXEC)) {}
  ~Gate() { close(fd); }
  void Open() const {
    const uint64_t one = 1;
    ASSERT_EQ(write(fd, &one, sizeof one), static_cast<ssize_t>(sizeof one));
  }
  void Wait() const {
    uint64_t v = 0;
    [[maybe_unused]] const ssize_t n = read(fd, &v, sizeof v);
  }
  int fd;
};

TEST(BoundedCalls, WorkThatReturnsInTimeIsDoneAndNotCleanedUp) {
  BoundedCalls calls;
  int result = 0;
  bool cleaned = false;
  EXPECT_EQ(calls.Run([&] { result = 42; }, [&] { cleaned = true; }, 10000), BoundedResult::kDone);
  EXPECT_EQ(result, 42);  // the caller sees what the work wrote
  EXPECT_FALSE(cleaned);
  EXPECT_FALSE(calls.Stuck());
}

// The work blocks until the gate opens; the caller stops waiting first, by the deadline or
// by the interrupt descriptor. Once let go, the work returns and its clean-up runs.
TEST(BoundedCalls, AbandonedWorkFinishesAndCleansUpOnItsOwnThread) {
  struct Case {
    const char* what;
    bool interrupt;
    BoundedResult expected;
  } cases[] = {
      {"deadline", false, BoundedResult::kTimedOut},
      {"interrupt", true, BoundedResult::kInterrupted},
  };
  for (const Case& c : cases) {
    BoundedCalls calls;
    auto gate = std::make_shared<Gate>();
    auto returned = std::make_shared<std::promise<void>>();
    auto cleaned = std::make_shared<std::promise<void>>();
    Gate interrupt;
    if (c.interrupt) interrupt.Open();
    // A long deadline when the interrupt is to end the wait, so only the interrupt can.
    const int timeoutMs = c.interrupt ? 600000 : 20;
    const BoundedResult r = calls.Run(
        [gate, returned] {
          gate->Wait();
          returned->set_value();
        },
        [cleaned] { cleaned->set_value(); }, timeoutMs, interrupt.fd);
    EXPECT_EQ(r, c.expected) << c.what;
    EXPECT_TRUE(calls.Stuck()) << c.what;
    gate->Open();
    returned->get_future().wait();
    cleaned->get_future().wait();
    // The helper lowers the count just after the clean-up; wait for it by yielding.
    for (int i = 0; i < 1000000 && calls.Stuck(); ++i) sched_yield();
    EXPECT_FALSE(calls.Stuck()) << c.what;
  }
}

}  // namespace
}  // namespace chv

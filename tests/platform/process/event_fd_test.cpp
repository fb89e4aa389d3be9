// The event descriptor: readable from the first signal until it is drained, however many
// signals came; a moved descriptor is closed once, by its last owner.
#include "platform/process/event_fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <utility>

namespace chv {
namespace {

bool Readable(const EventFd& e) {
  pollfd p{e.Fd(), POLLIN, 0};
  return poll(&p, 1, 0) == 1;
}

TEST(EventFd, ReadableFromASignalUntilDrained) {
  EventFd e;
  ASSERT_TRUE(e.Valid());
  EXPECT_FALSE(Readable(e));
  EXPECT_EQ(e.Drain(), 0u);  // nothing to take: returns at once
  e.Signal();
  e.Signal();
  EXPECT_TRUE(Readable(e));
  EXPECT_EQ(e.Drain(), 2u);
  EXPECT_FALSE(Readable(e)) << "one drain takes every signal";
  e.Add(41);  // a count: the exit status a thread hands another, plus one
  e.Signal();
  EXPECT_EQ(e.Drain(), 42u);
  EXPECT_EQ(e.Drain(), 0u);
  EXPECT_NE(fcntl(e.Fd(), F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_NE(fcntl(e.Fd(), F_GETFL) & O_NONBLOCK, 0);
}

TEST(EventFd, AMovedDescriptorHasOneOwner) {
  EventFd a;
  const int fd = a.Fd();
  EventFd b(std::move(a));
  EXPECT_FALSE(a.Valid());
  a.Signal();  // an empty one does nothing
  EXPECT_EQ(b.Fd(), fd);
  EventFd c;
  const int other = c.Fd();
  c = std::move(b);
  EXPECT_EQ(c.Fd(), fd);
  EXPECT_EQ(fcntl(other, F_GETFD), -1) << "the descriptor replaced was not closed";
  c.Signal();
  EXPECT_TRUE(Readable(c));
}

}  // namespace
}  // namespace chv

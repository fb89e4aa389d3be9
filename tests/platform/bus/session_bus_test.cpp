// Whether the session bus answers, asked of a bus of the test's own: running, stopped (it
// accepts the connection and never answers, as a frozen daemon does) and absent.
#include "platform/bus/session_bus.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "tests/support/private_bus.h"
#include "tests/support/processes.h"
#include "tests/support/scoped_env.h"

namespace chv {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

class SessionBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (bus.Address().empty()) GTEST_SKIP() << "SKIPPED: " << bus.Why();
  }
  test::PrivateSessionBus bus;
};

TEST_F(SessionBusTest, ARunningBusAnswersAndAStoppedOneDoesNotWithinTheTimeout) {
  EXPECT_TRUE(BusAnswers(bus.Address(), seconds(20)));
  bus.Freeze(true);
  // libdbus's own handshake would wait for this bus for good.
  EXPECT_FALSE(BusAnswers(bus.Address(), milliseconds(300)));
  bus.Freeze(false);
  EXPECT_TRUE(BusAnswers(bus.Address(), seconds(20))) << "the bus answers again once it runs";
}

TEST_F(SessionBusTest, AStopSignalWaitingEndsTheWaitForAStoppedBus) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  ASSERT_EQ(::write(pipeFds[1], "x", 1), 1);
  bus.Freeze(true);
  // The timeout is longer than the test is allowed to run: only the interrupt ends the wait.
  EXPECT_FALSE(BusAnswers(bus.Address(), seconds(3600), pipeFds[0]));
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
}

TEST(SessionBusAddressTest, AddressesWithoutABusFailAtOnce) {
  test::TempDir dir("chirrava-bus");
  ASSERT_TRUE(dir.Ok());
  // A socket that nobody listens on any more.
  const std::string dead = dir.Path() + "/dead";
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::memcpy(a.sun_path, dead.data(), dead.size());
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
  ::close(fd);
  for (const std::string address :
       {"unix:path=" + dir.Path() + "/none", "unix:path=" + dead, std::string("disabled:"),
        std::string("no address at all"), std::string()}) {
    SCOPED_TRACE(address);
    EXPECT_FALSE(BusAnswers(address, seconds(3600)));
  }
}

// Where clients find the bus, without ever starting one: the variable, else the runtime
// directory's socket.
TEST(SessionBusAddressTest, TheVariableElseTheRuntimeDirectorysSocketElseNone) {
  test::TempDir runtime("chirrava-bus-runtime");
  ASSERT_TRUE(runtime.Ok());
  {
    test::ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", "unix:path=/somewhere");
    test::ScopedEnv dir("XDG_RUNTIME_DIR", runtime.Path().c_str());
    EXPECT_EQ(SessionBusAddress(), "unix:path=/somewhere");
  }
  test::ScopedEnv noAddress("DBUS_SESSION_BUS_ADDRESS", nullptr);
  {
    test::ScopedEnv dir("XDG_RUNTIME_DIR", runtime.Path().c_str());
    EXPECT_EQ(SessionBusAddress(), "") << "no bus socket there";
    std::ofstream(runtime.Path() + "/bus") << "not a socket";
    EXPECT_EQ(SessionBusAddress(), "");
    ::unlink((runtime.Path() + "/bus").c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const std::string path = runtime.Path() + "/bus";
    std::memcpy(a.sun_path, path.data(), path.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(SessionBusAddress(), "unix:path=" + path);
    ::close(fd);
  }
  test::ScopedEnv noDir("XDG_RUNTIME_DIR", nullptr);
  EXPECT_EQ(SessionBusAddress(), "");
}

// At start-up: a bus that does not answer is shut out for the whole process, by an address
// that fails at once; one that answers, or none at all, is left as it is.
TEST_F(SessionBusTest, AStoppedSessionBusIsShutOutAndARunningOneIsLeftAlone) {
  test::ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str());
  EXPECT_TRUE(ShutOutSessionBusUnlessItAnswers(seconds(20)));
  EXPECT_EQ(SessionBusAddress(), bus.Address());

  bus.Freeze(true);
  EXPECT_FALSE(ShutOutSessionBusUnlessItAnswers(milliseconds(300)));
  const std::string now = SessionBusAddress();
  EXPECT_NE(now, bus.Address());
  EXPECT_FALSE(BusAnswers(now, seconds(3600))) << now;
  bus.Freeze(false);

  test::ScopedEnv noAddress("DBUS_SESSION_BUS_ADDRESS", nullptr);
  test::ScopedEnv noDir("XDG_RUNTIME_DIR", nullptr);
  EXPECT_TRUE(ShutOutSessionBusUnlessItAnswers(milliseconds(300)));
  EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
}

}  // namespace
}  // namespace chv

// One copy per user: a first copy in a folder of the test's own, asked by later copies through
// its socket while this thread runs its event loop, and pestered the way anyone who can reach
// the socket could: connections that never say anything, and more of them than the process
// has descriptors for.
#include "desktop/session/single_instance.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scoped_env.h"

namespace chv::test {
namespace {

int OpenDescriptors() {
  int n = 0;
  if (DIR* d = ::opendir("/proc/self/fd")) {
    while (const dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') ++n;
    ::closedir(d);
  }
  return n - 1;  // the listing's own
}

// Counts the activations of listening sockets' notifiers, as the event loop delivers them.
class ListenWakeCounter final : public QObject {
 public:
  // Installed once the object is whole, and taken out before it starts going: the event loop
  // must never hand it an event while its type is not yet or no longer the counter's.
  void Start() { QCoreApplication::instance()->installEventFilter(this); }
  void Stop() { QCoreApplication::instance()->removeEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::SockAct) {
      if (auto* n = qobject_cast<QSocketNotifier*>(watched)) {
        int listening = 0;
        socklen_t len = sizeof listening;
        if (::getsockopt(static_cast<int>(n->socket()), SOL_SOCKET, SO_ACCEPTCONN, &listening,
                         &len) == 0 &&
            listening)
          ++count;
      }
    }
    return false;
  }
};

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    first = std::make_unique<SingleInstance>(dir.path());
    ASSERT_TRUE(first->Claim());
    QObject::connect(first.get(), &SingleInstance::ComeForwardRequested, [this] { ++forwards; });
    QObject::connect(first.get(), &SingleInstance::TogglePlayRequested, [this] { ++toggles; });
  }
  void TearDown() override {
    for (int fd : peers) ::close(fd);
  }

  // A connection to the first copy's socket, made without waiting; -1 while its queue is full.
  int Connect() const {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("chirrava.socket")));
    std::memcpy(a.sun_path, path.constData(), static_cast<size_t>(path.size()));
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) return fd;
    ::close(fd);
    return -1;
  }
  // `count` connections that never say anything, held open by the test.
  void ConnectIdle(int count) {
    while (static_cast<int>(peers.size()) < count) {
      const int fd = Connect();
      if (fd >= 0)
        peers.push_back(fd);
      else
        QCoreApplication::processEvents();  // the first copy takes the queued ones
    }
  }
  // A later copy's request, answered by this thread's event loop.
  bool AskAsALaterCopy(SingleInstance::Request request = SingleInstance::Request::ComeForward) {
    std::atomic<bool> done = false;
    bool answered = false;
    std::thread later([&] {
      answered = SingleInstance(dir.path()).AskFirst(request);
      done = true;
    });
    while (!done) QCoreApplication::processEvents();
    later.join();
    return answered;
  }
  // A later copy's sound file, sent while this thread runs its event loop.
  bool AskToAddAsALaterCopy(const std::string& path) {
    std::atomic<bool> done = false;
    bool answered = false;
    std::thread later([&] {
      answered = SingleInstance(dir.path()).AskToAddSound(path);
      done = true;
    });
    while (!done) QCoreApplication::processEvents();
    later.join();
    return answered;
  }
  // The peer's end is closed: the first copy has dropped the connection.
  static bool Dropped(int fd) {
    pollfd p{fd, POLLIN, 0};
    char c;
    return ::poll(&p, 1, 0) == 1 && ::read(fd, &c, 1) == 0;
  }

  QTemporaryDir dir;
  std::unique_ptr<SingleInstance> first;
  int forwards = 0;
  int toggles = 0;
  std::vector<int> peers;
};

TEST_F(SingleInstanceTest, EachRequestOfALaterCopyReachesItsSignalAndNoOtherLineDoes) {
  EXPECT_FALSE(SingleInstance(dir.path()).Claim());
  EXPECT_TRUE(AskAsALaterCopy(SingleInstance::Request::ComeForward));
  EXPECT_EQ(forwards, 1);
  EXPECT_EQ(toggles, 0);
  EXPECT_TRUE(AskAsALaterCopy(SingleInstance::Request::TogglePlay));
  EXPECT_EQ(forwards, 1);
  EXPECT_EQ(toggles, 1);
  for (const char* line : {"forwards\n", "toggle", "\n", "toggle\nforward\n"}) {
    SCOPED_TRACE(line);
    const int fd = Connect();
    ASSERT_GE(fd, 0);
    peers.push_back(fd);
    ::send(fd, line, std::strlen(line), MSG_NOSIGNAL);
    if (std::strcmp(line, "toggle") == 0) ::shutdown(fd, SHUT_WR);  // a line never ended
    EXPECT_TRUE(QTest::qWaitFor([&] { return Dropped(fd); }, 10000));
  }
  EXPECT_EQ(forwards, 1) << "only a whole request is taken";
  EXPECT_EQ(toggles, 2) << "the first line of several is the request";
}

// A later copy's sound file arrives as the absolute path it sent, whatever bytes the path holds
// (spaces, newlines, percent signs, bytes that are no UTF-8), and only from the event loop.
// Nothing else is taken for one: a path the later copy would not send, or a line it would not
// write, is dropped.
TEST_F(SingleInstanceTest, ASoundFilesPathArrivesAsSentAndNothingElseIsTakenForOne) {
  std::vector<std::string> added;
  QObject::connect(first.get(), &SingleInstance::AddSoundRequested,
                   [&](const std::string& path) { added.push_back(path); });
  const std::string paths[] = {
      "/home/me/Downloads/rain.chv",
      "/tmp/a b%20c\nd\r.chv",
      "/x/\xff\xfe caf\xc3\xa9 \x01.chv",
      "/" + std::string(4000, 'a'),
  };
  for (const std::string& path : paths) {
    ASSERT_TRUE(AskToAddAsALaterCopy(path));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !added.empty(); }, 10000));
    EXPECT_EQ(added.back(), path);
    added.clear();
  }
  SingleInstance later(dir.path());
  for (const char* path : {"rain.chv", "./rain.chv", ""})
    EXPECT_FALSE(later.AskToAddSound(path)) << "a path that is not absolute: " << path;
  EXPECT_FALSE(later.AskToAddSound("/" + std::string(4096, 'a'))) << "longer than a path";

  const std::string lines[] = {
      "add rain.chv\n",
      "add /a b.chv\n",
      "add /a%2\n",
      "add /a%zz.chv\n",
      "add /a%00b.chv\n",
      "add \n",
      "add  /a.chv\n",
      "ADD /a.chv\n",
      "add:/a.chv\n",
      "add /a.chv",
      "add /a.chv\r\n",
      "add %2Fa.chv\n",
      "add /" + std::string(4096, 'a') + "\n",
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line.substr(0, 40));
    const int fd = Connect();
    ASSERT_GE(fd, 0);
    peers.push_back(fd);
    ::send(fd, line.data(), line.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Dropped(fd); }, 10000));
  }
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(added.empty()) << added.front();
  EXPECT_EQ(forwards + toggles, 0);
}

// Only this user's processes are heard: another user who can reach the socket (a folder or a
// socket opened to others by mistake) is dropped unheard, since a request may name a file that
// this user's rights would then read.
TEST_F(SingleInstanceTest, AnotherUsersRequestIsNotHeard) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can ask as another user";
  const QByteArray socketPath = QFile::encodeName(dir.filePath(QStringLiteral("chirrava.socket")));
  ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
  ASSERT_EQ(::chmod(socketPath.constData(), 0777), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Another user's process: it asks, and ends 0 once the first copy has closed its end.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, socketPath.constData(), static_cast<size_t>(socketPath.size()));
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) ::_exit(3);
    ::send(fd, "toggle\n", 7, MSG_NOSIGNAL);
    pollfd p{fd, POLLIN, 0};
    char c;
    // Closed unread, the connection is reset rather than ended.
    ::_exit(::poll(&p, 1, 10000) == 1 && ::read(fd, &c, 1) <= 0 ? 0 : 4);
  }
  int status = -1;
  ASSERT_TRUE(QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 20000));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no other user, 3: no connection, 4: not dropped";
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(toggles, 0) << "another user's request was taken";
  EXPECT_TRUE(AskAsALaterCopy(SingleInstance::Request::TogglePlay));
  EXPECT_EQ(toggles, 1) << "this user's is";
}

// Many connections that never ask: the first copy holds a few of them at a time, not one
// descriptor each, and a later copy's request still gets through while they stay connected.
TEST_F(SingleInstanceTest, IdleConnectionsHoldOnlyAFewDescriptorsAndDoNotKeepALaterCopyOut) {
  const int before = OpenDescriptors();
  constexpr int kIdle = 200;
  ConnectIdle(kIdle);
  EXPECT_TRUE(AskAsALaterCopy());
  EXPECT_EQ(forwards, 1);
  // The later copy's request came after every idle one, so all of those were taken by now.
  const int held = OpenDescriptors() - before - kIdle;
  EXPECT_LE(held, static_cast<int>(SingleInstance::kMaxAskers)) << "descriptors held for askers";
}

TEST_F(SingleInstanceTest, AConnectionThatSaysNothingIsDroppedAfterAMoment) {
  ConnectIdle(1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Dropped(peers[0]); }, 10000))
      << "the idle connection is still held";
  EXPECT_EQ(forwards, 0);
}

// With the descriptors used up, the connection waiting to be taken cannot be: the listening
// notifier must not fire again and again meanwhile (the program would spin at full CPU), and
// the request is answered once descriptors are free again.
TEST_F(SingleInstanceTest, AnAcceptThatFailsForWantOfDescriptorsNeitherSpinsNorLosesTheRequest) {
  const int asker = Connect();
  ASSERT_GE(asker, 0);
  peers.push_back(asker);
  ASSERT_EQ(::send(asker, "forward\n", 8, MSG_NOSIGNAL), 8);

  ListenWakeCounter wakes;
  wakes.Start();
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  low.rlim_cur = static_cast<rlim_t>(asker + 16);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> filler;
  for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) filler.push_back(fd);
  const int openError = errno;

  for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
  wakes.Stop();
  const int wakesWhileFull = wakes.count;

  for (int fd : filler) ::close(fd);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_EQ(openError, EMFILE);
  EXPECT_GE(wakesWhileFull, 1) << "the queued connection was never tried";
  EXPECT_LE(wakesWhileFull, 3) << "the listening notifier fires in a loop";
  EXPECT_TRUE(QTest::qWaitFor([&] { return forwards == 1; }, 10000));
}

// Without $XDG_RUNTIME_DIR the claim lives in the shared temporary directory, where anyone
// may have made the folder first. Only a folder of this user's that nobody else can open is
// used; anything else is refused, with the folder and the reason.
TEST(SingleInstanceFolderTest, TheTemporaryDirectorysFolderIsUsedOnlyWhenItIsThisUsersAndPrivate) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path, const std::string& tmp)> make;
    const char* refusal;  // nullptr: the folder is used
    bool asRoot = false;  // only root can give a folder to another user
  };
  const Case cases[] = {
      {"none yet: made private", [](const std::string&, const std::string&) {}, nullptr},
      {"a private folder of ours",
       [](const std::string& p, const std::string&) { ::mkdir(p.c_str(), 0700); }, nullptr},
      {"open to others",
       [](const std::string& p, const std::string&) {
         ::mkdir(p.c_str(), 0700);
         ::chmod(p.c_str(), 0777);
       },
       "can be opened by other users (mode 0777)."},
      {"open to the group",
       [](const std::string& p, const std::string&) {
         ::mkdir(p.c_str(), 0700);
         ::chmod(p.c_str(), 0750);
       },
       "can be opened by other users (mode 0750)."},
      {"a link to a private folder",
       [](const std::string& p, const std::string& tmp) {
         ::mkdir((tmp + "/elsewhere").c_str(), 0700);
         ASSERT_EQ(::symlink((tmp + "/elsewhere").c_str(), p.c_str()), 0);
       },
       "is a symbolic link, not a folder."},
      {"a file", [](const std::string& p, const std::string&) { std::ofstream(p) << "x"; },
       "is not a folder."},
      {"another user's",
       [](const std::string& p, const std::string&) {
         ::mkdir(p.c_str(), 0700);
         ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
       },
       "belongs to another user (uid 65534).", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.asRoot && ::getuid() != 0) {
      std::printf("not run as root: skipping the case \"%s\"\n", c.name);
      continue;
    }
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string folder = tmp.path().toStdString() + "/chirrava-" + std::to_string(::getuid());
    c.make(folder, tmp.path().toStdString());
    ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
    ScopedEnv tmpdir("TMPDIR", tmp.path().toLocal8Bit().constData());
    UiText refusal;
    const QString dir = SingleInstance::DefaultDirectory(refusal);
    if (!c.refusal) {
      EXPECT_EQ(dir.toStdString(), folder);
      EXPECT_TRUE(refusal.Empty()) << refusal.English();
      struct stat st {};
      ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
      EXPECT_TRUE(S_ISDIR(st.st_mode));
      EXPECT_EQ(st.st_mode & 07777, 0700u);
    } else {
      EXPECT_TRUE(dir.isEmpty()) << dir.toStdString();
      EXPECT_EQ(refusal.English(), folder + " " + c.refusal);
    }
  }
}

TEST(SingleInstanceFolderTest, TheRuntimeDirectoryIsUsedAsItIs) {
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit().constData());
  UiText refusal;
  EXPECT_EQ(SingleInstance::DefaultDirectory(refusal), runtime.path());
  EXPECT_TRUE(refusal.Empty());
}

}  // namespace
}  // namespace chv::test

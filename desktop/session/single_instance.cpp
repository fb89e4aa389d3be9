#include "desktop/session/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QThread>
#include <cerrno>
#include <cstring>

namespace chv {

namespace {
constexpr char kRequest[] = "forward\n";

// The socket's address, or false when the path does not fit one.
bool Address(const QString& path, sockaddr_un& a) {
  const QByteArray name = QFile::encodeName(path);
  a = {};
  a.sun_family = AF_UNIX;
  if (static_cast<size_t>(name.size()) >= sizeof a.sun_path) return false;
  std::memcpy(a.sun_path, name.constData(), static_cast<size_t>(name.size()));
  return true;
}
}  // namespace

SingleInstance::SingleInstance(QString directory)
    : lockPath_(directory + QStringLiteral("/chirrava.lock")),
      socketPath_(directory + QStringLiteral("/chirrava.socket")) {}

SingleInstance::~SingleInstance() {
  delete listening_;
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    ::unlink(QFile::encodeName(socketPath_).constData());
  }
  if (lockFd_ >= 0) ::close(lockFd_);
}

QString SingleInstance::DefaultDirectory() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QDir(QString::fromLocal8Bit(runtime)).exists())
    return QString::fromLocal8Bit(runtime);
  const QString dir = QDir::tempPath() + QStringLiteral("/chirrava-%1").arg(::getuid());
  ::mkdir(QFile::encodeName(dir).constData(), 0700);
  return dir;
}

bool SingleInstance::Claim() {
  lockFd_ = ::open(QFile::encodeName(lockPath_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // Without a lock file (an unwritable folder) the program still runs, as a first copy.
  if (lockFd_ < 0) return true;
  if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
    ::close(lockFd_);
    lockFd_ = -1;
    return false;
  }
  Listen();
  return true;
}

void SingleInstance::Listen() {
  sockaddr_un a;
  if (!Address(socketPath_, a)) return;  // later copies then find no one to ask
  // The lock is ours, so a socket left there is from a copy that has ended.
  ::unlink(a.sun_path);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return;
  // Only this user may ask: the socket is made without any access for others.
  const mode_t old = ::umask(0077);
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
  ::umask(old);
  if (!bound || ::listen(fd, 8) != 0) {
    ::close(fd);
    return;
  }
  listenFd_ = fd;
  listening_ = new QSocketNotifier(listenFd_, QSocketNotifier::Read);
  connect(listening_, &QSocketNotifier::activated, this, [this] { Accept(); });
}

void SingleInstance::Accept() {
  for (;;) {
    const int peer = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (peer < 0) return;  // EAGAIN: all taken
    // The request is one short line; a peer that sends nothing is dropped when it closes.
    auto* reading = new QSocketNotifier(peer, QSocketNotifier::Read, this);
    connect(reading, &QSocketNotifier::activated, this, [this, reading, peer] {
      char buf[64];
      const ssize_t n = ::read(peer, buf, sizeof buf);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
      if (n > 0 && std::memchr(buf, '\n', static_cast<size_t>(n))) emit ComeForwardRequested();
      reading->setEnabled(false);
      reading->deleteLater();
      ::close(peer);  // the asking copy waits for this
    });
  }
}

bool SingleInstance::AskFirstToComeForward() {
  sockaddr_un a;
  if (!Address(socketPath_, a)) return false;
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 3000) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) {
      const bool sent = ::send(fd, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL) ==
                        static_cast<ssize_t>(sizeof kRequest - 1);
      // Until the first copy has read the request and closed its end, at most a second.
      QElapsedTimer answer;
      answer.start();
      pollfd p{fd, POLLIN, 0};
      char c;
      while (sent && answer.elapsed() < 1000 &&
             ::poll(&p, 1, static_cast<int>(1000 - answer.elapsed())) > 0 &&
             ::read(fd, &c, 1) > 0) {
      }
      ::close(fd);
      return sent;
    }
    ::close(fd);
    QThread::msleep(50);  // the first copy holds the lock and does not listen yet
  }
  return false;
}

}  // namespace chv

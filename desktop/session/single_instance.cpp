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
#include <QGuiApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "desktop/session/stop_signal_notifier.h"

namespace chv {

namespace {
// The requests, one line each.
constexpr std::string_view kComeForward = "forward\n";
constexpr std::string_view kTogglePlay = "toggle\n";

// Waits at most ms for fd to become readable; false on a timeout and when interruptFd (if not
// -1) became readable first.
bool WaitReadable(int fd, int interruptFd, int ms) {
  pollfd p[2] = {{fd, POLLIN, 0}, {interruptFd, POLLIN, 0}};
  const int n = ::poll(p, interruptFd >= 0 ? 2 : 1, ms);
  return n > 0 && p[0].revents != 0 && (interruptFd < 0 || p[1].revents == 0);
}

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

QString SingleInstance::DefaultDirectory(QString& refusal) {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QDir(QString::fromLocal8Bit(runtime)).exists())
    return QString::fromLocal8Bit(runtime);
  // The temporary directory is shared: anyone may have made this folder first, to hold its
  // lock (this copy would take itself for a later one and end without a word) or to listen
  // on its socket. Only a folder of this user's that nobody else can open will do.
  const uid_t uid = ::getuid();
  const QString dir = QDir::tempPath() + QStringLiteral("/chirrava-%1").arg(uid);
  const QByteArray path = QFile::encodeName(dir);
  if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
    refusal = QStringLiteral("%1 cannot be made: %2.")
                  .arg(dir, QString::fromLocal8Bit(std::strerror(errno)));
    return {};
  }
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0) {
    refusal = QStringLiteral("%1 cannot be read: %2.")
                  .arg(dir, QString::fromLocal8Bit(std::strerror(errno)));
  } else if (S_ISLNK(st.st_mode)) {
    refusal = QStringLiteral("%1 is a symbolic link, not a folder.").arg(dir);
  } else if (!S_ISDIR(st.st_mode)) {
    refusal = QStringLiteral("%1 is not a folder.").arg(dir);
  } else if (st.st_uid != uid) {
    refusal = QStringLiteral("%1 belongs to another user (uid %2).").arg(dir).arg(st.st_uid);
  } else if ((st.st_mode & 077) != 0) {
    refusal = QStringLiteral("%1 can be opened by other users (mode %2).")
                  .arg(dir)
                  .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
  } else {
    return dir;
  }
  return {};
}

void ReportNoSingleInstance(const QString& refusal, StopSignals& stop) {
  const QString text =
      QStringLiteral(
          "Chirrava cannot make sure that only one copy of it runs.\n%1\n"
          "Set XDG_RUNTIME_DIR or TMPDIR to a folder that only you can open, or have "
          "that one removed.")
          .arg(refusal);
  std::fprintf(stderr, "chirrava: %s\n", text.toLocal8Bit().constData());
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return;
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Chirrava cannot start"), text,
                  QMessageBox::Ok);
  QObject::connect(&stop, &StopSignals::StopRequested, &box, &QDialog::reject);
  box.exec();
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
  listening_ = new QSocketNotifier(listenFd_, QSocketNotifier::Read, this);
  connect(listening_, &QSocketNotifier::activated, this, [this] { Accept(); });
}

// One connected later copy, until it has sent its request, gone, or taken too long.
class SingleInstance::Asker final : public QObject {
 public:
  Asker(SingleInstance* owner, int fd) : QObject(owner), owner_(owner), fd_(fd) {
    reading_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(reading_, &QSocketNotifier::activated, this, [this] { Read(); });
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { owner_->Drop(this); });
    timer_.start(kAskerTimeoutMs);
  }
  ~Asker() override { Stop(); }

  // Closes the connection now (the asking copy waits for this), so that dropped askers never
  // hold descriptors until the object goes.
  void Stop() {
    if (fd_ < 0) return;
    reading_->setEnabled(false);
    timer_.stop();
    ::close(fd_);
    fd_ = -1;
  }

  // Takes what has arrived; false when the asker is done with (asked, went, or sent
  // something else).
  bool Read() {
    if (fd_ < 0) return false;
    char buf[64];
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    if (n > 0) {
      line_.append(buf, static_cast<size_t>(n));
      const size_t end = line_.find('\n');
      if (end == std::string::npos && line_.size() < sizeof buf) return true;
      const std::string_view line = std::string_view(line_).substr(0, end + 1);
      if (line == kComeForward) emit owner_->ComeForwardRequested();
      if (line == kTogglePlay) emit owner_->TogglePlayRequested();
    }
    owner_->Drop(this);
    return false;
  }

 private:
  SingleInstance* owner_;
  int fd_;
  QSocketNotifier* reading_;
  QTimer timer_;
  std::string line_;
};

void SingleInstance::Accept() {
  // A bounded round, so that a stream of connections cannot hold up the window; the notifier
  // fires again for the rest.
  for (int round = 0; round < 64; ++round) {
    const int peer = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (peer < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;  // all taken
      // Out of descriptors or memory: the connection stays queued and the notifier would fire
      // again at once; wait a moment before trying again.
      listening_->setEnabled(false);
      QTimer::singleShot(kAcceptRetryMs, this, [this] { listening_->setEnabled(true); });
      return;
    }
    auto* asker = new Asker(this, peer);
    // A later copy sends its request as it connects, so it is usually there already.
    if (!asker->Read()) continue;
    askers_.push_back(asker);
    if (askers_.size() > kMaxAskers) Drop(askers_.front());
  }
}

void SingleInstance::Drop(Asker* asker) {
  askers_.remove(asker);
  asker->Stop();
  // Not deleted here: Drop may be called from the asker's own notifier or timer.
  asker->deleteLater();
}

bool SingleInstance::AskFirst(Request request, int interruptFd) {
  sockaddr_un a;
  if (!Address(socketPath_, a)) return false;
  const std::string_view line = request == Request::TogglePlay ? kTogglePlay : kComeForward;
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    // Without waiting in connect: a first copy that has stopped would hold a full queue.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) {
      const bool sent =
          ::send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size());
      // Until the first copy has read the request and closed its end, at most a second.
      QElapsedTimer answer;
      answer.start();
      char c;
      while (sent && answer.elapsed() < 1000 &&
             WaitReadable(fd, interruptFd, static_cast<int>(1000 - answer.elapsed())) &&
             ::read(fd, &c, 1) > 0) {
      }
      ::close(fd);
      return sent;
    }
    ::close(fd);
    // The first copy holds the lock and does not listen yet, or its queue is full.
    if (waited.elapsed() >= 3000) return false;
    if (interruptFd >= 0 && WaitReadable(interruptFd, -1, 50)) return false;
    if (interruptFd < 0) QThread::msleep(50);
  }
}

}  // namespace chv

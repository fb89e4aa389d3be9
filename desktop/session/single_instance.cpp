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

#include "desktop/kit/translation.h"
#include "desktop/session/stop_signal_notifier.h"

namespace chv {

namespace {
// The requests, one line each. A path travels percent-encoded, so that the line holds no
// space, newline or other control character, whatever bytes the path has.
constexpr std::string_view kComeForward = "forward\n";
constexpr std::string_view kTogglePlay = "toggle\n";
constexpr std::string_view kAddSound = "add ";
constexpr size_t kMaxPathBytes = 4096;  // PATH_MAX, the terminating NUL included

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
         c == '.' || c == '_' || c == '~' || c == '-';
}

std::string PercentEncoded(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (Unreserved(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The path a request carries: exactly what PercentEncoded writes (no byte written as %XX that
// it writes as itself), decoding to an absolute path without NUL that fits a path; false for
// anything else.
bool DecodedPath(std::string_view text, std::string& path) {
  path.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      if (!Unreserved(static_cast<unsigned char>(text[i]))) return false;
      path += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return false;
    const int hi = HexValue(text[i + 1]);
    const int lo = HexValue(text[i + 2]);
    if (hi < 0 || lo < 0 || Unreserved(static_cast<unsigned char>(hi * 16 + lo))) return false;
    path += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return !path.empty() && path.front() == '/' && path.find('\0') == std::string::npos &&
         path.size() < kMaxPathBytes;
}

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

QString SingleInstance::DefaultDirectory(UiText& refusal) {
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
    refusal = CHV_TEXT("chv::SingleInstance", "%1 cannot be made: %2.")
                  .Arg(dir.toStdString())
                  .Arg(OsReason(errno));
    return {};
  }
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0) {
    refusal = CHV_TEXT("chv::SingleInstance", "%1 cannot be read: %2.")
                  .Arg(dir.toStdString())
                  .Arg(OsReason(errno));
  } else if (S_ISLNK(st.st_mode)) {
    refusal = CHV_TEXT("chv::SingleInstance", "%1 is a symbolic link, not a folder.")
                  .Arg(dir.toStdString());
  } else if (!S_ISDIR(st.st_mode)) {
    refusal = CHV_TEXT("chv::SingleInstance", "%1 is not a folder.").Arg(dir.toStdString());
  } else if (st.st_uid != uid) {
    refusal = CHV_TEXT("chv::SingleInstance", "%1 belongs to another user (uid %2).")
                  .Arg(dir.toStdString())
                  .Arg(std::to_string(st.st_uid));
  } else if ((st.st_mode & 077) != 0) {
    refusal = CHV_TEXT("chv::SingleInstance", "%1 can be opened by other users (mode %2).")
                  .Arg(dir.toStdString())
                  .Arg(QStringLiteral("%1").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0')).toStdString());
  } else {
    return dir;
  }
  return {};
}

void ReportNoSingleInstance(const UiText& refusal, StopSignals& stop) {
  const UiText text =
      CHV_TEXT("chv::SingleInstance",
               "Chirrava cannot make sure that only one copy of it runs.\n%1\n"
               "Set XDG_RUNTIME_DIR or TMPDIR to a folder that only you can open, or have "
               "that one removed.")
          .Arg(refusal);
  // The line on standard error is for a log: English, as every such line of the program.
  std::fprintf(stderr, "chirrava: %s\n", text.English().c_str());
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return;
  QMessageBox box(QMessageBox::Critical,
                  QCoreApplication::translate("chv::SingleInstance", "Chirrava cannot start"),
                  Tr(text), QMessageBox::Ok);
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
    char buf[4096];
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    if (n > 0) {
      line_.append(buf, static_cast<size_t>(n));
      const size_t end = line_.find('\n');
      if (end == std::string::npos && line_.size() < kMaxRequestBytes) return true;
      if (end != std::string::npos) owner_->Take(std::string_view(line_).substr(0, end + 1));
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

bool SingleInstance::Take(std::string_view line) {
  if (line == kComeForward) {
    emit ComeForwardRequested();
    return true;
  }
  if (line == kTogglePlay) {
    emit TogglePlayRequested();
    return true;
  }
  std::string path;
  if (line.substr(0, kAddSound.size()) != kAddSound ||
      !DecodedPath(line.substr(kAddSound.size(), line.size() - kAddSound.size() - 1), path))
    return false;
  QMetaObject::invokeMethod(
      this, [this, path] { emit AddSoundRequested(path); }, Qt::QueuedConnection);
  return true;
}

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
    // The socket is this user's alone, but the kernel's word is what counts.
    ucred peerUser{};
    socklen_t size = sizeof peerUser;
    if (::getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &peerUser, &size) != 0 ||
        peerUser.uid != ::geteuid()) {
      ::close(peer);
      continue;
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
  return Send(request == Request::TogglePlay ? kTogglePlay : kComeForward, interruptFd);
}

bool SingleInstance::AskToAddSound(const std::string& path, int interruptFd) {
  if (path.empty() || path.front() != '/' || path.size() >= kMaxPathBytes) return false;
  return Send(std::string(kAddSound) + PercentEncoded(path) + "\n", interruptFd);
}

bool SingleInstance::Send(std::string_view line, int interruptFd) {
  sockaddr_un a;
  if (!Address(socketPath_, a)) return false;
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

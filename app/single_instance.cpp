/*
 * Keeps one running copy per directory with a file lock, and lets later copies reach the first
 * through a local socket. Claim takes the lock and then listens; when it returns false,
 * AskFirstToComeForward connects and sends a line, which the first copy turns into
 * ComeForwardRequested. That signal comes only once the first copy's event loop runs.
 */
#include "app/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace chv {

namespace {
constexpr char kRequest[] = "forward\n";
}

SingleInstance::SingleInstance(QString directory)
    : lockPath_(directory + QStringLiteral("/chirrava.lock")),
      socketPath_(directory + QStringLiteral("/chirrava.socket")) {}

SingleInstance::~SingleInstance() {
  // Closed while the lock is still held: closing removes the socket file, which could otherwise be
  // a newer copy's by then.
  if (server_) server_->close();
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
  // The lock is ours, so a socket left there is from a copy that has ended.
  QLocalServer::removeServer(socketPath_);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
      connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
        if (peer->readAll().contains('\n')) emit ComeForwardRequested();
        peer->disconnectFromServer();
      });
      connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    }
  });
  server_->listen(socketPath_);
  return true;
}

bool SingleInstance::AskFirstToComeForward() {
  QElapsedTimer waited;
  waited.start();
  // The first copy holds the lock a moment before it listens, so a failed connection is tried
  // again for about three seconds.
  while (waited.elapsed() < 3000) {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (socket.waitForConnected(500)) {
      // Leaves out the terminating null: 9 - 1 = 8 bytes, ending in the newline the first copy
      // looks for.
      socket.write(kRequest, sizeof kRequest - 1);
      const bool sent = socket.waitForBytesWritten(1000);
      socket.waitForDisconnected(1000);
      return sent;
    }
    QThread::msleep(50);
  }
  return false;
}

}  // namespace chv

#pragma once
// One copy of the program per user. The first copy holds an exclusive lock on a file in the
// user's runtime directory for its whole run and listens on a local socket beside it; a later
// copy fails to take the lock, asks the first through the socket to come forward, and ends.
// The lock, not the socket, decides, so two copies started at the same moment cannot both
// become the first. The socket is a plain Unix-domain one watched by the event loop (Qt's
// network module would load a dozen libraries at start-up for it).
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace chv {

class SingleInstance final : public QObject {
  Q_OBJECT
 public:
  // directory: where the lock and the socket live; DefaultDirectory() in the program.
  explicit SingleInstance(QString directory);
  ~SingleInstance() override;

  // True when this is the first copy; it then listens for later copies.
  bool Claim();
  // A later copy: asks the first to come forward; true when it answered. Retries for a
  // short while, since the first may hold the lock and not listen yet.
  bool AskFirstToComeForward();

  // $XDG_RUNTIME_DIR, else a folder of this user's in the temporary directory.
  static QString DefaultDirectory();

 signals:
  void ComeForwardRequested();

 private:
  void Listen();
  void Accept();

  QString lockPath_;
  QString socketPath_;
  int lockFd_ = -1;
  int listenFd_ = -1;
  QSocketNotifier* listening_ = nullptr;
};

}  // namespace chv

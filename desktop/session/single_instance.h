#pragma once
// One copy of the program per user. The first copy holds an exclusive lock on a file in the
// user's runtime directory for its whole run and listens on a local socket beside it; a later
// copy fails to take the lock, asks the first through the socket to come forward (or, for the
// launcher's Play/Stop action, to start or stop its sound, or to add a sound file it was
// given), and ends. The request needs nothing but the two copies, so it works when the
// session bus does not answer.
// The lock, not the socket, decides, so two copies started at the same moment cannot both
// become the first. The socket is a plain Unix-domain one watched by the event loop (Qt's
// network module would load a dozen libraries at start-up for it).
//
// Only this user's processes are listened to: the socket is made for this user alone, and
// the first copy also asks the kernel who is connecting (SO_PEERCRED) and drops anyone else,
// since a request may name a file, and another user's request would have it read with this
// user's rights. Whoever can reach the socket can connect to it without ever saying anything,
// as often as they like. So the first copy listens to a few askers at a time and drops one that has
// not asked within a moment, and an accept that fails (the descriptor limit reached) pauses the
// listening for a moment instead of failing again at once: the descriptors stay free for the
// settings file, and the loop never spins.
#include <QObject>
#include <QString>
#include <list>
#include <string>
#include <string_view>

#include "platform/text/ui_text.h"

class QSocketNotifier;

namespace chv {

class StopSignals;

class SingleInstance final : public QObject {
  Q_OBJECT
 public:
  // Askers listened to at once; a further one pushes out the one waiting longest.
  static constexpr size_t kMaxAskers = 8;
  // How long an asker that has connected may take to send its request.
  static constexpr int kAskerTimeoutMs = 1000;
  // The pause after a failed accept.
  static constexpr int kAcceptRetryMs = 500;
  // The longest request: a path as long as the system allows, each byte written as %XX.
  static constexpr size_t kMaxRequestBytes = 3 * 4096 + 16;

  // directory: where the lock and the socket live; DefaultDirectory() in the program.
  explicit SingleInstance(QString directory);
  ~SingleInstance() override;

  // True when this is the first copy; it then listens for later copies.
  bool Claim();
  enum class Request { ComeForward, TogglePlay };
  // A later copy: asks the first; true when it answered. Retries for a short while, since the
  // first may hold the lock and not listen yet; gives up at once when interruptFd (if not -1)
  // becomes readable: a stop signal is waiting.
  bool AskFirst(Request request, int interruptFd = -1);
  // A later copy: asks the first to add the sound file at path, which must be absolute (the
  // first copy's folder is not this one's); as AskFirst otherwise.
  bool AskToAddSound(const std::string& path, int interruptFd = -1);

  // $XDG_RUNTIME_DIR, else a folder of this user's in the temporary directory, made if need
  // be. Empty when that folder may not be used (another user's, open to others, not a
  // folder); refusal then says which folder and why.
  static QString DefaultDirectory(UiText& refusal);

 signals:
  void ComeForwardRequested();
  void TogglePlayRequested();
  // An absolute path, to be read as a sound file and nothing else. Emitted from the event
  // loop once the request is done with, since adding a sound may show boxes.
  void AddSoundRequested(const std::string& path);

 private:
  class Asker;
  void Listen();
  void Accept();
  bool Send(std::string_view line, int interruptFd);
  // Takes a whole request line; false when it is none.
  bool Take(std::string_view line);
  void Drop(Asker* asker);

  QString lockPath_;
  QString socketPath_;
  int lockFd_ = -1;
  int listenFd_ = -1;
  QSocketNotifier* listening_ = nullptr;
  std::list<Asker*> askers_;  // oldest first
};

// The program cannot start, since DefaultDirectory refused the folder: says so on standard
// error and, where there is a display, in a box, which a stop signal closes too.
void ReportNoSingleInstance(const UiText& refusal, StopSignals& stop);

}  // namespace chv

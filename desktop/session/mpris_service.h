#pragma once
// The program as a media player on the session bus (MPRIS 2: org.mpris.MediaPlayer2 and its
// .Player interface), so that media keys, the desktop's sound menu and tools such as playerctl
// start and stop the sound. Every request goes through MediaPlayerPort, that is through the
// panel's own messages; the service only translates. PropertiesChanged goes out when
// StateChanged finds that something a client can see has changed.
//
// Nothing here waits for the bus on the window's thread: the program's connection is made on a
// thread of its own (RegisterOnSessionBus), the well-known name is asked for without blocking,
// and a bus that does not answer leaves the program as it was, without media keys.
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <memory>

#include "control/media_control.h"

namespace chv {

class MprisService final : public QObject {
  Q_OBJECT
 public:
  // The bus name asked for: org.mpris.MediaPlayer2.chirrava.
  static const QString kServiceName;
  // The launcher's name without ".desktop", given to clients to find the icon and the name.
  static const QString kDesktopEntry;

  MprisService(MediaPlayerPort& port, QDBusConnection bus, QObject* parent = nullptr);
  ~MprisService() override;

  // Exports the object and asks for the name on the bus given at construction; false when it
  // is not connected.
  bool Register();
  // The program's way: connects to the session bus on a thread of its own, then registers
  // there, on this object's thread. Connecting can block for good (libdbus waits for a bus's
  // handshake without a timeout); it then blocks only that thread.
  void RegisterOnSessionBus();

  // Call after anything that may change what clients see (play, stop, a sound loaded, the
  // volume): sends PropertiesChanged for what differs from the last values sent.
  void StateChanged();

  MediaPlayerPort& Port() { return port_; }

  // The values as clients read them.
  QString PlaybackStatus() const;
  QVariantMap Metadata() const;
  double Volume() const;

 private:
  struct Mailbox;
  MediaPlayerPort& port_;
  QDBusConnection bus_;
  // Where the connecting thread finds this object, as long as it exists.
  std::shared_ptr<Mailbox> mailbox_;
  bool registered_ = false;
  QString sentStatus_;
  QVariantMap sentMetadata_;
  double sentVolume_ = -1;
};

}  // namespace chv

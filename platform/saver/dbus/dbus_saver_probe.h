#pragma once
// Whether a screen saver runs, as the session's D-Bus screen-saver services say: GNOME's,
// freedesktop.org's, MATE's, Xfce's and Cinnamon's. A service that is not there, or that
// answers NotSupported (GNOME's freedesktop.org service does), is left out without a word.
//
// The bus is never waited for on the caller's thread: a thread of the probe's own connects,
// asks each service with asynchronous calls (a service that does not answer costs nothing but
// its timeout on that thread), follows their ActiveChanged signals and their coming and going,
// and keeps the answer, which Running() only reads. Services are never started by asking.
#include <functional>
#include <memory>
#include <string>

class QThread;

namespace chv {

class DbusSaverWorker;

class DbusSaverProbe {
 public:
  // Called on the probe's thread whenever a service's answer has come in or changed.
  using Listener = std::function<void(bool running)>;

  // address: a D-Bus address; empty means the session bus of $DBUS_SESSION_BUS_ADDRESS, or
  // $XDG_RUNTIME_DIR/bus. Needs a QCoreApplication.
  explicit DbusSaverProbe(std::string address = {}, Listener listener = {});
  // Stops the thread, waiting at most a moment for it (it only waits on the bus itself while
  // connecting).
  ~DbusSaverProbe();
  DbusSaverProbe(const DbusSaverProbe&) = delete;
  DbusSaverProbe& operator=(const DbusSaverProbe&) = delete;

  // Starts the thread, once; false when there is no bus address.
  bool Start();
  // Asks the services again, in the background; the answer changes when they reply.
  void Refresh();
  bool Running() const;

  struct Shared;

 private:
  std::string address_;
  Listener listener_;
  std::shared_ptr<Shared> shared_;
  QThread* thread_ = nullptr;
  DbusSaverWorker* worker_ = nullptr;
};

}  // namespace chv

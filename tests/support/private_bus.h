#pragma once
// A D-Bus session bus of the test's own (dbus-daemon --session), so that nothing a test offers
// or asks reaches the desktop session of whoever runs it. Stopped when the object goes.
#include <string>

namespace chv::test {

class PrivateSessionBus {
 public:
  PrivateSessionBus();
  ~PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  // Empty when the daemon could not be started (then why says why).
  const std::string& Address() const { return address_; }
  const std::string& Why() const { return why_; }
  // Stops the daemon (SIGSTOP) or lets it go on (SIGCONT): a stopped bus keeps its
  // connections and accepts new ones, and never answers. A frozen bus is let go at the end.
  void Freeze(bool frozen);

 private:
  std::string address_;
  std::string why_;
  int pid_ = -1;
};

}  // namespace chv::test

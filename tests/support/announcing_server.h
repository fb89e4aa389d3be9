#pragma once
// A server started for one test that announces where it listens by writing a line to a pipe:
// Xvfb with -displayfd (so that several can run at once without choosing display numbers),
// dbus-daemon with --print-address. It dies with the test process and is killed and reaped on
// destruction.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace chv::test {

class AnnouncingServer {
 public:
  AnnouncingServer() = default;
  ~AnnouncingServer() { Kill(); }
  AnnouncingServer(const AnnouncingServer&) = delete;
  AnnouncingServer& operator=(const AnnouncingServer&) = delete;

  // Runs argv, in which "{fd}" stands for the pipe's descriptor, and waits (at most timeout)
  // for its first line. False with a reason when it does not start or says nothing.
  bool Start(std::vector<std::string> argv, std::string& line, std::string& why,
             std::chrono::milliseconds timeout = std::chrono::seconds(30));
  void Kill();
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

// Starts Xvfb with one 1024x768 screen; the display name (":N") in `display`.
bool StartXvfb(AnnouncingServer& server, std::string& display, std::string& why);
// Starts a private session bus; its address in `address`.
bool StartSessionBus(AnnouncingServer& server, std::string& address, std::string& why);

}  // namespace chv::test

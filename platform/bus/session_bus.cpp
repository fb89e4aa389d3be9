#include "platform/bus/session_bus.h"

#include <dbus/dbus.h>
#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

namespace chv {

namespace {

// An address of a transport that libdbus does not know: every connection to it fails at once.
constexpr char kNoBus[] = "disabled:";

bool Interrupted(int fd) {
  if (fd < 0) return false;
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

}  // namespace

std::string SessionBusAddress() {
  if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return a;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    const std::string path = std::string(runtime) + "/bus";
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return "unix:path=" + path;
  }
  return {};
}

bool BusAnswers(const std::string& address, std::chrono::milliseconds timeout, int interruptFd) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  DBusError error;
  dbus_error_init(&error);
  // A private connection: nothing else in the process shares it or sees it.
  DBusConnection* c = dbus_connection_open_private(address.c_str(), &error);
  dbus_error_free(&error);
  if (!c) return false;
  dbus_connection_set_exit_on_disconnect(c, FALSE);
  bool answered = false;
  DBusMessage* hello = dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                    "org.freedesktop.DBus", "Hello");
  DBusPendingCall* pending = nullptr;
  if (hello && dbus_connection_send_with_reply(c, hello, &pending, -1) && pending) {
    // In slices, so that the deadline and the interrupt are looked at: libdbus's own blocking
    // calls wait for the handshake without any timeout.
    while (!dbus_pending_call_get_completed(pending) && dbus_connection_get_is_connected(c) &&
           std::chrono::steady_clock::now() < deadline && !Interrupted(interruptFd)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      dbus_connection_read_write_dispatch(c,
                                          static_cast<int>(std::min<long>(left.count(), 50) + 1));
    }
    if (dbus_pending_call_get_completed(pending)) {
      DBusMessage* reply = dbus_pending_call_steal_reply(pending);
      answered = reply && dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN;
      if (reply) dbus_message_unref(reply);
    } else {
      dbus_pending_call_cancel(pending);
    }
    dbus_pending_call_unref(pending);
  }
  if (hello) dbus_message_unref(hello);
  dbus_connection_close(c);
  dbus_connection_unref(c);
  return answered;
}

bool ShutOutSessionBusUnlessItAnswers(std::chrono::milliseconds timeout, int interruptFd) {
  const std::string address = SessionBusAddress();
  if (address.empty() || BusAnswers(address, timeout, interruptFd)) return true;
  ::setenv("DBUS_SESSION_BUS_ADDRESS", kNoBus, 1);
  return false;
}

}  // namespace chv

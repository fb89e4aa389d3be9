#pragma once
// Whether the session bus answers, asked without ever waiting longer than the caller allows.
//
// A D-Bus connection is set up by a blocking handshake that libdbus waits for without a
// timeout, and Qt sets up every connection of the process on one thread of its own: a bus
// that has stopped answering (a frozen or overloaded daemon) blocks that thread for good, and
// with it every D-Bus user in the process, Qt's own included (accessibility, the menu bar, the
// tray icon), and the process's exit. So nothing may connect to a bus that has not just
// answered here.
#include <chrono>
#include <string>

namespace chv {

// The session bus's address, as clients find it, but never one that would start a bus:
// $DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus when that is a socket; empty when there
// is neither.
std::string SessionBusAddress();

// True when the bus at address (a D-Bus address) answers a Hello within timeout. Returns false
// sooner when interruptFd (if not -1) becomes readable: a stop signal is waiting.
bool BusAnswers(const std::string& address, std::chrono::milliseconds timeout,
                int interruptFd = -1);

// For the start of a program, before any other thread runs (it changes the environment): when
// there is a session bus and it does not answer within timeout, points
// $DBUS_SESSION_BUS_ADDRESS at an address that fails at once, so that nothing in the process
// ever waits for that bus. False when it did so.
bool ShutOutSessionBusUnlessItAnswers(std::chrono::milliseconds timeout, int interruptFd = -1);

}  // namespace chv

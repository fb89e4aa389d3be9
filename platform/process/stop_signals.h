#pragma once
// The three signals that ask a program to stop (SIGINT, SIGTERM, SIGHUP) are taken from a
// descriptor by the program's own loop, never in a handler: the loop can then stop the sound
// cleanly and save what it has to, with no rule on what may run in a signal handler.
#include <chrono>

namespace chv {

// Blocks the stop signals in the calling thread and returns a signalfd (non-blocking,
// close-on-exec) that becomes readable when one is pending, or -1. Call it before any other
// thread starts (Qt's, SDL's, libpulse's): threads inherit the mask, so no thread takes the
// signal and it can only be read from the descriptor.
int BlockStopSignals();

// However the program is held up when a stop signal comes (a box nobody answers, a library
// call that waits for a server without a timeout), the signal still ends it, a moment later;
// and so does the end of its work, however its exit is held up (a library's exit handler
// waiting for a thread that is stuck on a server).
//
// A thread of its own takes the signals from BlockStopSignals' descriptor and passes each on,
// in the same form (one signalfd_siginfo per read), to the descriptor Fd(), which the program's
// loop reads instead. If the process is still there `grace` after the first signal, the thread
// says so on standard error and ends it by that signal, as if it had never been blocked. The
// thread runs until the process ends.
class StopDeadline {
 public:
  // Takes signalFd; with -1 there is no thread and Fd() is -1.
  StopDeadline(int signalFd, std::chrono::milliseconds grace);
  // Leaves the thread running: a stop signal must end the process to its last moment.
  ~StopDeadline() = default;
  StopDeadline(const StopDeadline&) = delete;
  StopDeadline& operator=(const StopDeadline&) = delete;

  // Readable while a passed-on signal waits to be read; non-blocking, close-on-exec. The
  // caller owns it and may close it at any time.
  int Fd() const { return readFd_; }

  // The program has done its work and ends with status: if it is still there `grace` from
  // now, or when the deadline of a signal that came before is reached, the thread ends it
  // with that status.
  void EndWithin(int status);

  struct Shared;

 private:
  int readFd_ = -1;
  Shared* shared_ = nullptr;  // the thread's, for the whole process
};

}  // namespace chv

#pragma once
// Calls into a sound library that may wait on a sound server (connecting, opening, closing a
// stream) with a bound on how long the caller waits. A stopped or hung server can keep such
// a call from returning for good, and the caller is the user-interface thread (or the
// terminal player's only thread, which must still answer Ctrl+C). So the call runs on a
// helper thread while the caller waits for at most a deadline, or until an interrupt
// descriptor (the program's stop signals) becomes readable. When the wait ends first, the
// call is abandoned: it runs on to its end on the helper thread, which then runs the
// call's clean-up (closing what it opened) and ends. Meanwhile the library must not be
// called again (Stuck()), since it is in an unknown state inside the abandoned call.
//
// Everything the work and the clean-up touch must stay valid until they have run: capture
// state by value or by shared_ptr, never a reference to the caller's stack or to an object
// that the caller may free after an abandoned call.
#include <atomic>
#include <functional>
#include <memory>

namespace chv {

enum class BoundedResult {
  kDone,         // the work returned within the deadline
  kTimedOut,     // the deadline passed first: the work is abandoned
  kInterrupted,  // the interrupt descriptor became readable first: the work is abandoned
};

class BoundedCalls {
 public:
  BoundedCalls() = default;
  BoundedCalls(const BoundedCalls&) = delete;
  BoundedCalls& operator=(const BoundedCalls&) = delete;

  // Runs work on a helper thread and waits until it returns, timeoutMs pass, or interruptFd
  // (when not -1) becomes readable; the descriptor is not read. When the work is abandoned,
  // cleanUp (may be empty) runs on the helper thread once the work has returned.
  BoundedResult Run(std::function<void()> work, std::function<void()> cleanUp, int timeoutMs,
                    int interruptFd = -1);

  // True while work abandoned by Run has not yet returned.
  bool Stuck() const { return stuck_->load(std::memory_order_acquire) > 0; }

 private:
  std::shared_ptr<std::atomic<int>> stuck_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace chv

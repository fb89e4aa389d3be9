#pragma once
// A plain FIFO of posted messages for programs without a toolkit event loop (the terminal
// player, tests): post from any thread, take on the thread that owns the queue.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/post/message.h"

namespace chv {

class MessageQueue final : public MessagePoster {
 public:
  void PostMessage(const Message& message) override;

  // Takes the oldest message; false when the queue is empty.
  bool Take(Message& out);
  // Waits until a message is there or the timeout passes; true when one is there.
  bool WaitFor(std::chrono::milliseconds timeout);
  // Makes a waiting WaitFor return early (for a signal handler's helper thread, say).
  void Interrupt();
  size_t Size() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Message> messages_;
  bool interrupted_ = false;
};

}  // namespace chv

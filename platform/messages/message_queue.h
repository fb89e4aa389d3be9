#pragma once
// A plain FIFO of posted messages for programs without a toolkit event loop (the terminal
// player, tests): post from any thread, take on the thread that owns the queue. Nothing here
// waits: such a program waits on the device's wake descriptor and then takes what is there.
#include <deque>
#include <mutex>

#include "platform/messages/message.h"

namespace chv {

class MessageQueue final : public MessagePoster {
 public:
  void PostMessage(const Message& message) override;

  // Takes the oldest message; false when the queue is empty.
  bool Take(Message& out);
  size_t Size() const;

 private:
  mutable std::mutex mutex_;
  std::deque<Message> messages_;
};

}  // namespace chv

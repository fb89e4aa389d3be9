/*
 * Each method holds the one mutex throughout, so concurrent posts queue in the order they get it,
 * and Take tests and pops in one step.
 */
#include "platform/messages/message_queue.h"

namespace chv {

void MessageQueue::PostMessage(const Message& message) {
  std::lock_guard lock(mutex_);
  messages_.push_back(message);
}

bool MessageQueue::Take(Message& out) {
  std::lock_guard lock(mutex_);
  if (messages_.empty()) return false;
  out = messages_.front();
  messages_.pop_front();
  return true;
}

size_t MessageQueue::Size() const {
  std::lock_guard lock(mutex_);
  return messages_.size();
}

}  // namespace chv

/*
 * One mutex guards the deque and the interrupt flag, and a condition variable wakes WaitFor when
 * either changes; WaitFor leaves the message for Take to remove.
 */
#include "platform/post/message_queue.h"

namespace chv {

void MessageQueue::PostMessage(const Message& message) {
  {
    std::lock_guard lock(mutex_);
    messages_.push_back(message);
  }
  ready_.notify_one();
}

bool MessageQueue::Take(Message& out) {
  std::lock_guard lock(mutex_);
  if (messages_.empty()) return false;
  out = messages_.front();
  messages_.pop_front();
  return true;
}

bool MessageQueue::WaitFor(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  ready_.wait_for(lock, timeout, [this] { return !messages_.empty() || interrupted_; });
  // One wait uses up the interrupt, even if a message ended that wait. An interrupt set while
  // nobody waits makes the next WaitFor return at once, with false if the queue is empty.
  interrupted_ = false;
  return !messages_.empty();
}

void MessageQueue::Interrupt() {
  {
    std::lock_guard lock(mutex_);
    interrupted_ = true;
  }
  ready_.notify_all();
}

size_t MessageQueue::Size() const {
  std::lock_guard lock(mutex_);
  return messages_.size();
}

}  // namespace chv

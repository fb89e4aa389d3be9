#pragma once
// A fixed-size ring for handing values from exactly one producer thread to exactly one consumer
// thread without locks or allocation, so that an audio callback can use it. Each index is
// written by one side only; release/acquire on the indices publishes the slot contents.
#include <array>
#include <atomic>
#include <cstddef>

namespace chv {

template <typename T, size_t N>
class SpscRing {
  static_assert(N >= 2 && (N & (N - 1)) == 0, "capacity must be a power of two");

 public:
  static constexpr size_t kCapacity = N;

  // Producer side; false when the ring is full.
  bool Push(const T& value) {
    const size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) == N) return false;
    slots_[tail & (N - 1)] = value;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }

  // Consumer side; false when the ring is empty.
  bool Pop(T& out) {
    const size_t head = head_.load(std::memory_order_relaxed);
    if (tail_.load(std::memory_order_acquire) == head) return false;
    out = slots_[head & (N - 1)];
    head_.store(head + 1, std::memory_order_release);
    return true;
  }

  // Exact only when neither side is running (for example while the audio callback is locked
  // out); otherwise a snapshot.
  size_t Size() const {
    return tail_.load(std::memory_order_acquire) - head_.load(std::memory_order_acquire);
  }

 private:
  // Indices run freely and wrap modulo 2^64; their difference is the fill level. Each sits on
  // its own cache line so the two threads do not keep stealing it from each other.
  alignas(64) std::atomic<size_t> head_{0};
  alignas(64) std::atomic<size_t> tail_{0};
  std::array<T, N> slots_{};
};

}  // namespace chv

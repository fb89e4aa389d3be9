#pragma once
// What the engine needs from the window that carries it. The desktop panel, the terminal
// player and the tests each fill these in.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

namespace chv {

inline constexpr int16_t kPlayButtonId = 105;
inline constexpr int16_t kStopButtonId = 106;

// The panel's transport state: which button is latched and the text of the sound list.
class PanelPort {
 public:
  virtual ~PanelPort() = default;
  virtual std::string SoundListText() const = 0;
  virtual int16_t Pressed() const = 0;
  virtual void SetPressed(int16_t id) = 0;
  // Invalidates the Stop button, then the Play button, with their background erased.
  virtual void RepaintButtons() = 0;
};

// A panel without a window: a sound list holding one name, the latched button, nothing to
// repaint. The terminal player, the fuzzer and the tests that play whole sounds use it.
class PlainPanel final : public PanelPort {
 public:
  explicit PlainPanel(std::string sound, int16_t pressed = kStopButtonId)
      : sound_(std::move(sound)), pressed_(pressed) {}
  std::string SoundListText() const override { return sound_; }
  int16_t Pressed() const override { return pressed_; }
  void SetPressed(int16_t id) override { pressed_ = id; }
  void RepaintButtons() override {}

 private:
  std::string sound_;
  int16_t pressed_;
};

// The play-time scheduler as playback control drives it.
class SchedulerPort {
 public:
  virtual ~SchedulerPort() = default;
  virtual void Reset() = 0;
  virtual void ResetCounters() = 0;
  virtual void SetSleeping(int16_t value) = 0;
  // Runs one tick of the panel's timer at once (timer id 42).
  virtual void Tick() = 0;
};

class NoScheduler final : public SchedulerPort {
 public:
  void Reset() override {}
  void ResetCounters() override {}
  void SetSleeping(int16_t) override {}
  void Tick() override {}
};

// Where the engine's buffers come from; tests make it fail.
class BufferAllocator {
 public:
  virtual ~BufferAllocator() = default;
  // Null when the memory cannot be had.
  virtual std::unique_ptr<uint8_t[]> Allocate(size_t bytes) {
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[bytes]);
  }
};

}  // namespace chv

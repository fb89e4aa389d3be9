#pragma once
// What the engine reports to the window that carries it, and where its buffers come from.
// The desktop panel, the terminal player and the tests each supply these.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace chv {

// The panel's two latching transport buttons, as its Pressed holds them. The engine never
// reads them; they live here because the panel and the scheduler both name them.
inline constexpr int16_t kPlayButtonId = 105;
inline constexpr int16_t kStopButtonId = 106;

// Why bnplay did not start.
enum class StartFailure {
  TooNew,     // the loaded file's version is above the one this program plays
  NotLoaded,  // no sound is loaded (the last initdat failed, or freedat ran)
  NoDevice,   // the wave device would not open
};

// The engine's reports of what happened to playback. The engine knows nothing of buttons,
// timers or schedulers: whoever carries it turns these into the latched button, repaints and
// the scheduler's calls.
//
// Every report comes on the engine's thread, from inside the engine routine named, after all
// of its device calls. A routine that shows a message box reports just before it, and shows
// the box as its last step: the box handles messages while it is open, so a Play made then
// (the media keys, say) comes after the report and is not undone by it. Any other routine
// reports as its last step. When a report comes, Playing() already tells the new state. An
// observer may call back into the engine (a scheduler tick may stop the sound it has just
// started); the routine that reported does nothing after the report but its box.
class EngineObserver {
 public:
  virtual ~EngineObserver() = default;

  // bnplay opened the device, set its volume (level Volume, pan 0) and queued the buffers of
  // the four slots. Not reported when bnplay found the sound already playing: that call does
  // nothing at all. This is where the scheduler resets and runs one tick at once.
  virtual void Started() = 0;

  // bnplay did not start: the engine is stopped, and its message box (for every reason) is
  // shown next. The panel latches Stop and repaints both buttons.
  virtual void StartFailed(StartFailure why) = 0;

  // bnstop left the device closed: after break-loop, reset, unprepare and close, or at once
  // when nothing was playing (then without any device call). Not reported when the reset or
  // the close failed: the device is then still open, the engine still playing, and the box has
  // been shown. The panel clears the scheduler's counters here when Stop is latched.
  // initdat and freedat, which stop a playing device before they release its buffers, report
  // nothing: their caller asked for the stop.
  virtual void Stopped() = 0;

  // The open device's output went away (EvDeviceLost): the device has been reset, its
  // descriptors unprepared and it has been closed; the engine is stopped, and the one message
  // box about it is shown next. The panel latches Stop and repaints both buttons.
  virtual void DeviceLost() = 0;
};

// Keeps the engine's last reports, for callers without a panel: the terminal player, the
// sound report's renderer, the fuzzer.
class EngineReports final : public EngineObserver {
 public:
  void Started() override { ++started; }
  void StartFailed(StartFailure why) override {
    lastFailure = why;
    ++failedStarts;
  }
  void Stopped() override { ++stopped; }
  void DeviceLost() override { ++lost; }

  int started = 0;
  int failedStarts = 0;
  StartFailure lastFailure = StartFailure::NotLoaded;  // meaningful once failedStarts > 0
  int stopped = 0;
  int lost = 0;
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

#pragma once
// The panel's transport state: which of the two latching buttons is down (Pressed), and what
// the engine's reports do to it and to the play-time scheduler. The desktop panel keeps its
// Pressed here and draws the buttons from it; the tests drive the engine through it to check
// the order of the calls the scheduler and the buttons see.
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/ports.h"

namespace chv {

inline constexpr int16_t kPlayButtonId = 105;
inline constexpr int16_t kStopButtonId = 106;

// The play-time scheduler as playback control drives it.
class SchedulerPort {
 public:
  virtual ~SchedulerPort() = default;
  virtual void Reset() = 0;
  virtual void ResetCounters() = 0;
  virtual void SetSleeping(int16_t value) = 0;
  // Runs one tick of the panel's timer at once.
  virtual void Tick() = 0;
};

class NoScheduler final : public SchedulerPort {
 public:
  void Reset() override {}
  void ResetCounters() override {}
  void SetSleeping(int16_t) override {}
  void Tick() override {}
};

class TransportState final : public EngineObserver {
 public:
  // repaintButtons invalidates the Stop button, then the Play button, with their background
  // erased; it is called whenever the engine changes Pressed.
  TransportState(SchedulerPort& scheduler, std::function<void()> repaintButtons)
      : scheduler_(scheduler), repaint_(std::move(repaintButtons)) {}

  int16_t Pressed() const { return pressed_; }
  // The buttons latch themselves (and repaint) before their command reaches the engine.
  void SetPressed(int16_t id) { pressed_ = id; }

  // A new playback: the scheduler starts its periods afresh and decides at once.
  void Started() override {
    scheduler_.Reset();
    scheduler_.Tick();
  }
  // A failed start shows Stop, also when the Play button had just latched itself.
  void StartFailed(StartFailure) override { LatchStop(); }
  // A stop the user asked for (Stop is latched) ends the scheduler's periods; a stop of the
  // scheduler's own (Play stays latched while it sleeps) keeps them.
  void Stopped() override {
    if (pressed_ != kStopButtonId) return;
    scheduler_.ResetCounters();
    scheduler_.SetSleeping(0);
  }
  void DeviceLost() override { LatchStop(); }

 private:
  void LatchStop() {
    pressed_ = kStopButtonId;
    if (repaint_) repaint_();
  }

  SchedulerPort& scheduler_;
  std::function<void()> repaint_;
  int16_t pressed_ = kStopButtonId;
};

}  // namespace chv

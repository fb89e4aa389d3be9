#pragma once
// The panel's periodic tick: timer 42 of the panel window, armed by SpinTimer (first tick after
// 1000 ms) and re-armed by every tick (2000 ms) while the scheduler or a screen-saver reaction
// needs it, killed by the first tick that finds nothing needing it.
//
// Each tick reads the time of day, polls the screen-saver detector when a reaction is set, and
// then, on one playing-or-silent decision taken before anything changes: posts the saver's
// stop or start request to the panel (handled after the tick), and asks the scheduler whether
// to stop the playing sound or start the silent one, which the tick does itself. A start runs
// one tick at once from inside bnplay, so a tick that starts the sound contains a nested tick
// that may stop it again.
//
// With "Fade out when the timer stops" set, a playing tick that finds the scheduler's next stop
// (a hard stop or a pause of the random cycle) at most kFadeMs + kTickMs away asks the output
// to fade so that silence comes at that stop: the last kFadeMs fall, and whatever lies before
// them plays at full level. It asks once for each stop; it asks again only when the answer has
// moved by more than a tick. When the stop goes away (the timer settings are applied, the
// option or the master switch is off) it calls the fade off, and the output rises back to full
// level. A stop closes the device, and the next one opens at full level.
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/random.h"
#include "platform/clock/clock.h"
#include "platform/ui/message_box.h"
#include "schedule/screen_saver_detect.h"
#include "schedule/timer.h"
#include "settings/settings.h"

namespace chv {

inline constexpr uint16_t kTickTimerId = 42;
inline constexpr uint32_t kFirstTickMs = 1000;
inline constexpr uint32_t kTickMs = 2000;
inline constexpr uint32_t kFadeMs = 10000;

// What the tick drives: the panel window that carries the engine.
class TickHost {
 public:
  virtual ~TickHost() = default;
  virtual bool Playing() const = 0;  // the wave device is open
  virtual void bnplay() = 0;
  virtual void bnstop() = 0;
  // Sets the latched transport button and repaints both buttons.
  virtual void Latch(int16_t pressed) = 0;
  // Posts a user message with zero parameters to the panel.
  virtual void PostToPanel(uint32_t message) = 0;
  // The panel window's timer: (re)arms it to fire every intervalMs; false when it cannot.
  virtual bool SetTimer(uint16_t id, uint32_t intervalMs) = 0;
  virtual void KillTimer(uint16_t id) = 0;
  // The open output's master fade (wave.h): full level for delayMs of what is heard from
  // now, then a fall to silence over lengthMs. RestoreOutput calls it off.
  virtual void FadeOutput(uint32_t delayMs, uint32_t lengthMs) = 0;
  virtual void RestoreOutput() = 0;
};

// What the scheduler will do to the sound next, for the user to read: stop it while it plays,
// start it while it is silent, in inMs from now.
struct TimerChange {
  enum class Kind { Stop, Start };
  Kind kind;
  uint32_t inMs;
};

struct TickDeps {
  TickHost& host;
  const TSettings& settings;  // the reactions are read afresh at each tick
  const Clock& clock;
  Random& random;  // the program's one generator, shared with the synthesis
  SaverProbe& probe;
  MessageBoxes& boxes;  // owned by the panel
};

class PlayTimeTick {
 public:
  // Builds the scheduler from the current timer settings, then the detector. Does not arm.
  explicit PlayTimeTick(const TickDeps& deps);

  // A new scheduler from the current timer settings (fresh counters and targets, no minute
  // compared yet), then SpinTimer.
  void ApplyTimerSettings();
  // Arms the tick when the scheduler or a reaction needs it. Never stops a running tick.
  void SpinTimer();
  // The handler of the panel's timer. The id is not examined.
  void EvTimer(uint16_t id);

  // What the engine reports, at the points where its start and stop call the scheduler.
  // The device has started: reset the scheduler and run one tick at once.
  void PlayStarted();
  // bnstop has finished; pressed is the latched button at that moment. A stop with Stop
  // latched (the user's) clears the counters and the run-out play period.
  void Stopped(int16_t pressed);
  // The sound output went away while playing. The engine stops and latches Stop; the
  // scheduler is left as the user's Stop leaves it, so that no random cycle later tries to
  // resume against an output that may still be gone and no counter of the lost playback cuts
  // a later one short. A scheduled start time still fires: it is one attempt, once a day.
  void DeviceLost();

  // The scheduler's own answer at the time of day now, TimeToStop while the sound plays and
  // TimeToStart while it is silent; none while the timer is off or nothing it does is coming.
  // As precise as a tick. playing: as the listener hears it (the panel's restarts close the
  // device for a moment, and are no stop).
  std::optional<TimerChange> NextChange(bool playing) const;

  const TTimer& Timer() const { return *timer_; }
  const TScreenSaverDetect& SaverDetect() const { return saverDetect_; }

 private:
  TTime Now() const;
  bool ReactionSet() const;
  bool NeedsTick() const { return timer_->IsActive() || ReactionSet(); }
  // After a playing tick that stopped nothing: fade towards the stop, or call the fade off.
  void FadeTowardsStop(const TTime& now);
  void CallFadeOff();

  TickHost& host_;
  const TSettings& settings_;
  const Clock& clock_;
  Random& random_;
  MessageBoxes& boxes_;
  std::unique_ptr<TTimer> timer_;
  TScreenSaverDetect saverDetect_;
  bool fading_ = false;      // the open output was asked to fade
  uint32_t fadeStopMs_ = 0;  // when fading: the time to the stop it fades towards
};

}  // namespace chv

/*
 * Starts and stops play by the timer settings and the screen saver, from a repeating tick. While a
 * sound plays, each tick looks for a due stop and otherwise prepares the fade that leads to it;
 * while none plays, it looks for a due start. The TTimer holds the counters, fading_ and
 * fadeStopMs_ the fade asked for. PlayStarted, Stopped and DeviceLost must be called as the device
 * comes and goes, to keep both true.
 */
#include "schedule/play_time_tick.h"

#include "engine/ports.h"
#include "platform/messages/message.h"

namespace chv {
namespace {

constexpr uint32_t kStopSound = WM_USER + 38;  // UM_STOPSOUND
constexpr uint32_t kPlaySound = WM_USER + 40;  // UM_PLAYSOUND

}  // namespace

PlayTimeTick::PlayTimeTick(const TickDeps& deps)
    : host_(deps.host),
      settings_(deps.settings),
      clock_(deps.clock),
      random_(deps.random),
      boxes_(deps.boxes),
      timer_(std::make_unique<TTimer>(deps.settings.TimerData, deps.random)),
      saverDetect_(deps.probe) {}

void PlayTimeTick::ApplyTimerSettings() {
  // Fresh counters put the stop somewhere else, if anywhere: the next tick decides anew.
  CallFadeOff();
  timer_ = std::make_unique<TTimer>(settings_.TimerData, random_);
  SpinTimer();
}

bool PlayTimeTick::ReactionSet() const {
  return settings_.ScreenActive != 0 || settings_.ScreenInactive != 0;
}

// Arms the first tick only; EvTimer arms the following ones for as long as NeedsTick holds.
void PlayTimeTick::SpinTimer() {
  if (!NeedsTick()) return;
  if (!host_.SetTimer(kTickTimerId, kFirstTickMs)) boxes_.Show(CHV_TEXT("Timer", "Windows timer error."), CHV_TEXT("Timer", "SpinTimer"));
}

TTime PlayTimeTick::Now() const {
  const TimeOfDay local = clock_.LocalTimeOfDay();
  return TTime{static_cast<int16_t>(local.hour), static_cast<int16_t>(local.minute),
               static_cast<int16_t>(local.second)};
}

std::optional<TimerChange> PlayTimeTick::NextChange(bool playing) const {
  const TTime now = Now();
  const std::optional<uint32_t> ms = playing ? timer_->TimeToStop(now) : timer_->TimeToStart(now);
  if (!ms) return std::nullopt;
  return TimerChange{playing ? TimerChange::Kind::Stop : TimerChange::Kind::Start, *ms};
}

void PlayTimeTick::EvTimer(uint16_t) {
  const TTime now = Now();
  // With both settings 0 the poll is skipped, and none of the tests below can pass whatever saver
  // holds.
  const int16_t saver = ReactionSet() ? saverDetect_.Poll() : int16_t{-1};
  // In either setting -1 asks for a stop and 1 for a start: onStart when the saver starts, onEnd
  // when it ends.
  const int16_t onStart = settings_.ScreenActive;
  const int16_t onEnd = settings_.ScreenInactive;

  if (host_.Playing()) {
    if ((onStart == -1 && saver == TScreenSaverDetect::kStarted) ||
        (onEnd == -1 && saver == TScreenSaverDetect::kEnded))
      host_.PostToPanel(kStopSound);
    const int16_t c = timer_->CheckStop(static_cast<int16_t>(kTickMs), now);
    if (c != TTimer::kNothing) {
      host_.bnstop();
      // Only a hard stop latches the stop button; other timed stops leave the buttons alone.
      if (c == TTimer::kHardStop) host_.Latch(kStopButtonId);
      timer_->ResetCounters();
    } else {
      FadeTowardsStop(now);
    }
  } else {
    if ((onStart == 1 && saver == TScreenSaverDetect::kStarted) ||
        (onEnd == 1 && saver == TScreenSaverDetect::kEnded))
      host_.PostToPanel(kPlaySound);
    const int16_t c = timer_->CheckStart(static_cast<int16_t>(kTickMs), now);
    if (c == TTimer::kCycle || c == TTimer::kHardStop) {
      timer_->Reset();
      host_.bnplay();
      host_.Latch(kPlayButtonId);
    }
  }

  // Asked after the work above, so that the answer takes in whatever a start or stop changed.
  if (NeedsTick()) {
    if (!host_.SetTimer(kTickTimerId, kTickMs))
      boxes_.Show(CHV_TEXT("Timer", "Windows timer error."), CHV_TEXT("Timer", "EvTimer"));
  } else {
    host_.KillTimer(kTickTimerId);
  }
}

void PlayTimeTick::FadeTowardsStop(const TTime& now) {
  // With the setting off there is no time left to speak of, and a fade already running is called
  // off below.
  const std::optional<uint32_t> left =
      settings_.FadeOutOnTimerStop ? timer_->TimeToStop(now) : std::nullopt;
  // The extra tick lets the fade be asked for ahead of its start, with a delay; waiting for
  // kFadeMs itself could begin it up to a tick late.
  if (!left || *left > kFadeMs + kTickMs) {
    CallFadeOff();
    return;
  }
  // Counted stops come exactly when expected; a stop time may move by a second or so as the
  // ticks drift against the clock, which the fade, already under way, can keep to.
  const uint32_t moved = *left > fadeStopMs_ ? *left - fadeStopMs_ : fadeStopMs_ - *left;
  // fadeStopMs_ is what should be left by now if the first request holds. It is not corrected to
  // the measured time, so small drifts add up, and the fade is asked for anew once they exceed one
  // tick.
  const bool asked = fading_ && moved <= kTickMs;
  if (!asked) {
    // Delay and length always add up to the time left. With kFadeMs + 300 left the delay is 300
    // and the length kFadeMs; with less than kFadeMs left the fade begins at once and is shortened
    // to fit.
    const uint32_t delay = *left > kFadeMs ? *left - kFadeMs : 0;
    host_.FadeOutput(delay, *left - delay);
    fading_ = true;
    fadeStopMs_ = *left;
  }
  // Foretells the time left at the next tick, held at 0 because the unsigned value would wrap.
  fadeStopMs_ = fadeStopMs_ > kTickMs ? fadeStopMs_ - kTickMs : 0;
}

void PlayTimeTick::CallFadeOff() {
  if (!fading_) return;
  fading_ = false;
  // Without a sound there is no output to raise, but the flag is cleared all the same.
  if (host_.Playing()) host_.RestoreOutput();
}

void PlayTimeTick::PlayStarted() {
  // A device just opened plays at full level.
  fading_ = false;
  timer_->Reset();
  // Ticks at once, so a stop already near gets its fade without waiting for the timer, which this
  // also arms.
  EvTimer(kTickTimerId);
}

void PlayTimeTick::Stopped(int16_t pressed) {
  fading_ = false;  // the device that faded is closed
  // Only the stop button clears the counters and the sleeping state; after any other stop they
  // stay as they are.
  if (pressed != kStopButtonId) return;
  timer_->ResetCounters();
  timer_->SetSleeping(0);
}

void PlayTimeTick::DeviceLost() {
  fading_ = false;
  // A lost device is treated like a press of the stop button.
  timer_->ResetCounters();
  timer_->SetSleeping(0);
}

}  // namespace chv

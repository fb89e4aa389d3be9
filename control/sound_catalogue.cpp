/*
 * Keeps a name, a state and a reason for each sound in three vectors that share one index. The
 * mutex guards states and reasons, which the worker and the callers both touch; the names are read
 * without it, so they may change only while no worker runs. Usable and the worker both answer
 * entries through Check.
 */
#include "control/sound_catalogue.h"

#include "engine/sound_check.h"

namespace chv {

SoundCatalogue::~SoundCatalogue() {
  Stop();
}

void SoundCatalogue::Stop() {
  stop_ = true;
  if (worker_.joinable()) worker_.join();
  // Lowered only after the join: earlier, the worker could miss it and read on; left up, the next
  // check would end at once.
  stop_ = false;
}

void SoundCatalogue::Reset(std::vector<std::string> names) {
  // Has to come before names_ is replaced, since the worker reads it unlocked.
  Stop();
  names_ = std::move(names);
  const std::lock_guard lock(mutex_);
  states_.assign(names_.size(), State::Unchecked);
  whys_.assign(names_.size(), UiText());
}

SoundCatalogue::Entry SoundCatalogue::At(size_t i) const {
  const std::lock_guard lock(mutex_);
  return {names_.at(i), states_.at(i), whys_.at(i)};
}

void SoundCatalogue::Check(size_t i) {
  {
    const std::lock_guard lock(mutex_);
    if (states_.at(i) != State::Unchecked) return;
  }
  // Read without the lock: the other thread may answer another entry meanwhile, or this one,
  // which then gets the same answer twice.
  const SoundVerdict verdict = ExamineSound(files_, names_[i]);
  const std::lock_guard lock(mutex_);
  states_[i] = verdict.Usable() ? State::Usable : State::Unusable;
  whys_[i] = verdict.Usable() ? UiText() : verdict.Message();
}

bool SoundCatalogue::Usable(size_t i) {
  Check(i);
  const std::lock_guard lock(mutex_);
  return states_.at(i) == State::Usable;
}

void SoundCatalogue::MarkGone(size_t i) {
  const std::lock_guard lock(mutex_);
  states_.at(i) = State::Gone;
  whys_.at(i) = UiText();
}

void SoundCatalogue::CheckInBackground(std::function<void(size_t)> checked) {
  Stop();
  worker_ = std::thread([this, checked = std::move(checked)] {
    for (size_t i = 0; i < names_.size() && !stop_; ++i) {
      Check(i);
      if (checked) checked(i);
    }
  });
}

void SoundCatalogue::WaitChecked() {
  if (worker_.joinable()) worker_.join();
}

}  // namespace chv

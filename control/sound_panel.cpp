#include "control/sound_panel.h"

#include <algorithm>
#include <cctype>

#include "platform/files/no_case.h"
#include "settings/settings.h"

namespace chv {

namespace {

constexpr int kSliderTop = 100;

}  // namespace

int SoundPanel::SliderPosition(int16_t value) {
  return std::clamp(kSliderTop - value, 0, kSliderTop);
}

int16_t SoundPanel::SliderValue(int position) {
  return static_cast<int16_t>(kSliderTop - position);
}

namespace {

int IndexOf(const std::vector<std::string>& names, std::string_view name) {
  const auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

}  // namespace

void SoundPanel::SetupWindow(const std::vector<std::string>& soundNames, MessagePoster& self) {
  gone_ = -1;
  entries_ = soundNames;
  view_.SetSoundList(entries_);
  self.PostMessage({UM_FITFRAME, 0, 0});
}

int SoundPanel::MatchSound(const std::vector<std::string>& entries, std::string_view sound,
                           const std::function<bool(int)>& usable) {
  const int n = static_cast<int>(entries.size());
  for (int k = 1; k <= n; ++k) {
    const int i = k % n;
    if (StartsWithNoCase(entries[i], sound) && (!usable || usable(i))) return i;
  }
  return -1;
}

void SoundPanel::DropGone() {
  const std::string chosen = view_.SelectedSound();
  entries_.erase(entries_.begin() + gone_);
  gone_ = -1;
  view_.SetSoundList(entries_);
  view_.SelectSound(IndexOf(entries_, chosen));
}

void SoundPanel::ApplySettings() {
  view_.SetSliderPosition(kVolumeSliderId, SliderPosition(settings_.Volume));
  view_.SetSliderPosition(kTempoSliderId, SliderPosition(settings_.Tempo));
  const std::string loaded = LoadedSound();
  // The settings choose afresh, among the sounds that are there.
  if (gone_ >= 0) DropGone();
  std::string sound;
  if (!FitsSoundField(settings_.Sound)) {
    // Not matched against the list (a listed sound may begin with it): loading the name
    // itself says why it is refused, and the list shows that nothing is loaded.
    view_.SelectSound(-1);
    sound = settings_.Sound;
  } else {
    const int match =
        MatchSound(entries_, settings_.Sound, [this](int i) { return view_.SoundUsable(i); });
    if (match >= 0) view_.SelectSound(match);
    sound = view_.SelectedSound();
    if (sound.empty()) {
      // An empty name would only say "the sound has no name".
      const int unusable = MatchSound(entries_, settings_.Sound);
      sound = unusable >= 0 ? entries_[static_cast<size_t>(unusable)] : settings_.Sound;
    }
  }
  if (!engine_) return;
  LoadSettingsSound(loaded, sound);
  engine_->ApplyLayers();
}

std::string SoundPanel::MixName() const {
  std::string name = LoadedSound();
  if (name.empty() || !engine_) return name;
  for (const std::string& layer : engine_->LayerSounds()) name += " + " + layer;
  return name;
}

void SoundPanel::LoadSettingsSound(const std::string& loaded, const std::string& sound) {
  if (!engine_->Playing()) {
    engine_->initdat(sound);
    return;
  }
  // Settings put into effect while the sound plays (Open Settings): it plays on, as when
  // another sound is chosen in the list. The sound it plays is kept without a gap; a new
  // Volume reaches the device only when it opens (Tempo applies from the next buffer).
  const bool sameSound = !loaded.empty() && sound == loaded;
  if (sameSound && settings_.Volume == startedVolume_) return;
  bool loadedNow = true;
  Restart([&] {
    if (sameSound) return true;
    engine_->freedat();
    loadedNow = engine_->initdat(sound);
    return loadedNow;
  });
  if (!loadedNow) {
    // Nothing to play: the buttons say what is heard.
    pressed_ = kStopButtonId;
    view_.RepaintButtons();
  }
}

void SoundPanel::PlayClicked() {
  if (engine_) engine_->bnplay();
}

void SoundPanel::StopClicked() {
  if (engine_) engine_->bnstop();
}

void SoundPanel::SliderChanged(int sliderId, int position) {
  const int16_t value = SliderValue(position);
  (sliderId == kVolumeSliderId ? settings_.Volume : settings_.Tempo) = value;
  view_.SetValueText(sliderId, std::to_string(value));
}

template <typename Between>
void SoundPanel::Restart(Between between) {
  // The gap is too short to hear: to the tray and the media controls, which may look while
  // the waiting messages are handled, the sound plays on. (A load that fails in between
  // shows its box, and the sound has stopped by then.)
  restarting_ = true;
  engine_->bnstop();
  view_.ProcessWaitingMessages();
  view_.ProcessWaitingMessages();
  restarting_ = false;
  if (between()) engine_->bnplay();
}

void SoundPanel::SliderEndScroll(int volumePosition) {
  const int16_t value = SliderValue(volumePosition);
  settings_.Volume = value;
  view_.SetValueText(kVolumeSliderId, std::to_string(value));
  if (engine_ && engine_->Playing()) Restart([] { return true; });
}

void SoundPanel::SetVolume(int16_t volume) {
  const int position = SliderPosition(volume);
  view_.SetSliderPosition(kVolumeSliderId, position);
  SliderEndScroll(position);
}

void SoundPanel::SoundChanged() {
  // The gone entry was kept for being chosen; now another is.
  if (gone_ >= 0 && view_.SelectedSound() != entries_[static_cast<size_t>(gone_)]) DropGone();
  // A longer name keeps the setting as it was: loading it below says why it is refused.
  if (std::string text = view_.SelectedSound(); FitsSoundField(text))
    settings_.Sound = std::move(text);
  if (!engine_) return;
  if (engine_->Playing()) {
    Restart([this] {
      engine_->freedat();
      engine_->initdat(view_.SelectedSound());
      return true;  // whether it loaded or not: bnplay says so
    });
  } else {
    engine_->freedat();
    engine_->initdat(view_.SelectedSound());
  }
}

bool SoundPanel::SoundsChanged(const std::vector<std::string>& names) {
  const std::string chosen = view_.SelectedSound();
  std::vector<std::string> shown = names;
  int gone = -1;
  if (!chosen.empty() && IndexOf(names, chosen) < 0) {
    // Where it stood, as far as the new list reaches.
    gone = std::min(IndexOf(entries_, chosen), static_cast<int>(shown.size()));
    shown.insert(shown.begin() + gone, chosen);
  }
  if (shown == entries_ && gone == gone_) return false;
  entries_ = std::move(shown);
  gone_ = gone;
  view_.SetSoundList(entries_);
  if (gone_ >= 0) view_.ShowGone(gone_);
  view_.SelectSound(chosen.empty() ? -1 : IndexOf(entries_, chosen));
  if (engine_) engine_->SoundListChanged();
  return true;
}

bool SoundPanel::ShowAddedSound(const std::vector<std::string>& names, std::string_view sound) {
  SoundsChanged(names);
  const auto it = std::find_if(entries_.begin(), entries_.end(),
                               [sound](const std::string& e) { return EqualsNoCase(e, sound); });
  if (it == entries_.end() || static_cast<int>(it - entries_.begin()) == gone_) return false;
  view_.SelectSound(static_cast<int>(it - entries_.begin()));
  SoundChanged();
  return true;
}

void SoundPanel::Started() {
  startedVolume_ = settings_.Volume;
  if (tick_) tick_->PlayStarted();
}

void SoundPanel::StartFailed(StartFailure) {
  pressed_ = kStopButtonId;
  view_.RepaintButtons();
}

void SoundPanel::Stopped() {
  if (tick_) tick_->Stopped(pressed_);
}

void SoundPanel::DeviceLost() {
  pressed_ = kStopButtonId;
  view_.RepaintButtons();
  if (tick_) tick_->DeviceLost();
}

bool SoundPanel::HandleMessage(const Message& m) {
  switch (m.message) {
    case UM_TOGGLEPLAY:
      if (pressed_ == kPlayButtonId) {
        pressed_ = kStopButtonId;
        if (engine_) engine_->bnstop();
      } else {
        pressed_ = kPlayButtonId;
        if (engine_) engine_->bnplay();
      }
      view_.RepaintButtons();
      return true;
    case UM_STOPSOUND:
      if (engine_) engine_->bnstop();
      pressed_ = kStopButtonId;
      view_.RepaintButtons();
      return true;
    case UM_PLAYSOUND:
      if (engine_) engine_->bnplay();
      pressed_ = kPlayButtonId;
      view_.RepaintButtons();
      return true;
    case UM_FITFRAME:
      view_.FitFrame();
      return true;
    default:
      return false;
  }
}

}  // namespace chv

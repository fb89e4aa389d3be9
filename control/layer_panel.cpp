/*
 * Keeps the layer rows in step between the settings, the mix's engines and the window. A switch or
 * a new sound is written to the settings first, then Load brings the engine in line and Show sends
 * the row to the view. With no view attached the same work is done, only not displayed.
 */
#include "control/layer_panel.h"

#include "platform/files/no_case.h"

namespace chv {

void LayerPanel::Attach(LayerView* view) {
  view_ = view;
  if (!view_) return;
  // The list goes first because each row refers to its sound by an index into it.
  view_->SetSoundList(entries_);
  for (int row = 0; row < kLayerCount; ++row) Show(row);
}

void LayerPanel::SetEntries(const std::vector<std::string>& entries) {
  entries_ = entries;
  // Attaching the same view again resends the rows, whose indexes may have changed with the list.
  Attach(view_);
}

LayerRow LayerPanel::Row(int row) const {
  const LayerSettings& s = settings_.Layers[static_cast<size_t>(row)];
  LayerRow r;
  r.on = s.On != 0;
  r.sound = s.Sound;
  r.volume = s.Volume;
  r.missing = missing_[row];
  for (size_t i = 0; i < entries_.size(); ++i)
    if (!s.Sound.empty() && EqualsNoCase(entries_[i], s.Sound)) {
      r.entry = static_cast<int>(i);
      break;
    }
  return r;
}

void LayerPanel::Show(int row) {
  if (view_) view_->ShowRow(row, Row(row));
}

// Loads the row's sound when it is on, or lets it go when it is off.
void LayerPanel::Load(int row) {
  const LayerSettings& s = settings_.Layers[static_cast<size_t>(row)];
  LayerEngine& layer = mix_.Layer(row);
  // Set before SwitchOn, so the layer has its volume by the time it can start.
  layer.SetVolume(s.Volume);
  missing_[row] = false;
  if (s.On != 0 && IsLayer(s))
    missing_[row] = !mix_.SwitchOn(row, s.Sound);
  else if (layer.Loaded() || layer.Engine().Playing())
    mix_.SwitchOff(row);
  Show(row);
}

void LayerPanel::ApplySettings() {
  for (int row = 0; row < kLayerCount; ++row) Load(row);
}

void LayerPanel::Switched(int row, bool on) {
  settings_.Layers[static_cast<size_t>(row)].On = on ? 1 : 0;
  Load(row);
}

void LayerPanel::SoundChosen(int row, const std::string& sound) {
  LayerSettings& s = settings_.Layers[static_cast<size_t>(row)];
  if (sound.empty() || EqualsNoCase(sound, s.Sound)) return;
  // A name too long for the field is not kept (loading it would refuse it anyway).
  if (!FitsSoundField(sound)) return;
  // Tested before the sound is stored, while the row can still be seen to have had none. A row
  // switched off with a sound stays off when given another.
  if (!IsLayer(s)) s.On = 1;
  s.Sound = sound;
  Load(row);
}

void LayerPanel::VolumeMoved(int row, int16_t volume) {
  settings_.Layers[static_cast<size_t>(row)].Volume = volume;
  mix_.Layer(row).SetVolume(volume);
  Show(row);
}

void LayerPanel::VolumeReleased(int row) {
  mix_.Restart(row);
}

}  // namespace chv

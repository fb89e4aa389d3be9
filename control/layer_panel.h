// The layers window's logic: three rows, each switched on or off, with a sound from the
// panel's list and a volume, kept in the settings' layers and played by the mix's layer
// engines (engine/sound_mix.h). The Qt window (desktop/panel/layers_window.h) turns clicks
// into these calls and shows the rows it is given; the tests drive it with a fake view.
//
// While the main sound plays: switching a row on starts its layer at once, switching it off
// fades it out, another sound restarts it, and letting go of its volume restarts it with the
// new one (as the panel's Volume restarts the main sound), each without touching the others.
// A row whose sound cannot be loaded is said once (the loader's message), at the moment it is
// switched on or the settings are applied, and is shown as not found and skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/sound_mix.h"
#include "settings/settings.h"

namespace chv {

// A row as the window shows it.
struct LayerRow {
  bool on = false;
  std::string sound;     // empty: no sound chosen yet
  int entry = -1;        // its entry in the sound list; -1 when the list has none of that name
  bool missing = false;  // on, but its sound could not be loaded
  int16_t volume = 50;
};

class LayerView {
 public:
  virtual ~LayerView() = default;
  // The sound list (the panel's), then every row.
  virtual void SetSoundList(const std::vector<std::string>& names) = 0;
  virtual void ShowRow(int row, const LayerRow& shown) = 0;
};

class LayerPanel {
 public:
  LayerPanel(SoundMix& mix, TSettings& settings) : mix_(mix), settings_(settings) {}

  // The window while it is open (it is shown every row at once), or null.
  void Attach(LayerView* view);
  // The sounds the rows choose from: the panel's list.
  void SetEntries(const std::vector<std::string>& entries);
  // After a settings file is read: each row's volume, and each row that is on loaded (and
  // started when the main sound plays), each that is off released.
  void ApplySettings();

  // The user's changes to row 0..kLayerCount-1.
  void Switched(int row, bool on);
  // A sound chosen from the list: a row that had none is switched on with it.
  void SoundChosen(int row, const std::string& sound);
  // The volume slider moved: the setting and what the row shows; heard from the release.
  void VolumeMoved(int row, int16_t volume);
  void VolumeReleased(int row);

  LayerRow Row(int row) const;
  const std::vector<std::string>& Entries() const { return entries_; }

 private:
  void Load(int row);
  void Show(int row);

  SoundMix& mix_;
  TSettings& settings_;
  LayerView* view_ = nullptr;
  std::vector<std::string> entries_;
  bool missing_[kLayerCount] = {};
};

}  // namespace chv

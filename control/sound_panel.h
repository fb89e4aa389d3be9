#pragma once
// The main sound panel's logic: the latched-button state Pressed, the order of the engine
// calls behind each control and each of the panel's own messages, and ApplySettings. The Qt
// panel (app_dialog.h) turns clicks into these calls and this state into pixels; the tests
// drive it with a fake view.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ports.h"
#include "platform/messages/message.h"
#include "schedule/play_time_tick.h"
#include "settings/settings.h"

namespace chv {

inline constexpr uint32_t UM_TOGGLEPLAY = WM_USER + 37;  // 1061
inline constexpr uint32_t UM_STOPSOUND = WM_USER + 38;   // 1062
inline constexpr uint32_t UM_PLAYSOUND = WM_USER + 40;   // 1064
inline constexpr uint32_t UM_FITFRAME = WM_USER + 53;    // 1077

inline constexpr int kVolumeSliderId = 112;
inline constexpr int kTempoSliderId = 113;

// What the panel logic asks of its window.
class PanelView {
 public:
  virtual ~PanelView() = default;
  virtual void SetSliderPosition(int sliderId, int position) = 0;
  virtual void SetValueText(int sliderId, const std::string& text) = 0;
  virtual void SetSoundList(const std::vector<std::string>& names) = 0;
  virtual void SelectSound(int index) = 0;
  // The name of the list's current selection (the file's own bytes, whatever the list shows);
  // empty when nothing is selected.
  virtual std::string SelectedSound() const = 0;
  // Whether the sound of list entry index can be played; the view may check it only now. A
  // view that does not check its sounds takes every one as playable.
  virtual bool SoundUsable(int) { return true; }
  // List entry index is no longer in the sound folders (SoundPanel::SoundsChanged): the list
  // shows it so. After SetSoundList, before SelectSound.
  virtual void ShowGone(int) {}
  // Invalidates the Stop button, then the Play button.
  virtual void RepaintButtons() = 0;
  // Hands every message waiting in the program's queue to its handler (one pass).
  virtual void ProcessWaitingMessages() = 0;
  // Makes the frame take its fixed size around the panel again.
  virtual void FitFrame() = 0;
  // The panel window's timer: (re)arms timer id to fire every intervalMs; false when it
  // cannot. KillTimer stops it; a timer that is not running is left alone.
  virtual bool SetTimer(uint16_t id, uint32_t intervalMs) = 0;
  virtual void KillTimer(uint16_t id) = 0;
};

// The sound engine as the panel drives it.
class Transport {
 public:
  virtual ~Transport() = default;
  virtual bool initdat(std::string_view soundName) = 0;
  virtual void freedat() = 0;
  virtual void bnplay() = 0;
  virtual void bnstop() = 0;
  virtual bool Playing() const = 0;
  // Whether the last initdat loaded a sound.
  virtual bool Loaded() const { return true; }
  // After the settings are applied to the main sound: the layers' (the mix's).
  virtual void ApplyLayers() {}
  // The panel's list of sounds has changed (the sound folders did): the layers' lists follow.
  virtual void SoundListChanged() {}
  // The sounds of the layers loaded under the main one, in order.
  virtual std::vector<std::string> LayerSounds() const { return {}; }
};

// The panel is also the engine's observer: it turns the engine's reports into the latched
// button, the repaints and the tick's calls.
class SoundPanel final : public EngineObserver {
 public:
  SoundPanel(PanelView& view, TSettings& settings) : view_(view), settings_(settings) {}
  // The engine is made after the panel (it reports to the panel) and attached here.
  void Attach(Transport& engine) { engine_ = &engine; }
  // The tick that the engine's starts and stops reset, once it exists.
  void AttachTick(PlayTimeTick& tick) { tick_ = &tick; }

  // Set-up: fills the list (no selection) and asks for the frame to fit, posted to self.
  void SetupWindow(const std::vector<std::string>& soundNames, MessagePoster& self);
  // After a settings file is read: the sliders from Volume and Tempo, the list's selection
  // from Sound (only a sound that can be played is selected), then the sound is loaded, then
  // the layers. The value labels are left alone. With nothing selected, what is loaded is the
  // entry Sound names that cannot be played, or else Sound itself, so that the one message
  // says which sound it was and where it was looked for. A Sound too long for its field
  // selects nothing and is loaded as it is, which refuses it with the reason.
  // While the sound plays it plays on: the sound it plays without a break when it stays the
  // same and Volume is the one it started at; else restarted as at a sound change, with the
  // new sound loaded in between. Where that one cannot be loaded the sound stays stopped and
  // Stop latches, without bnplay's second box.
  void ApplySettings();

  // The entry that ApplySettings selects for a sound name: the first entry, searching from
  // the second to the last and then the first, that begins with the name regardless of case
  // and, where usable is given, for which usable(index) holds (asked only of entries that
  // begin with the name); -1 when none does.
  static int MatchSound(const std::vector<std::string>& entries, std::string_view sound,
                        const std::function<bool(int)>& usable = {});

  // The sliders have 0 at the bottom and 100 at the top, and a slider's position counts from
  // the top: position p stands for the value 100 - p. A value beyond the slider puts the thumb
  // at its end.
  static int SliderPosition(int16_t value);
  static int16_t SliderValue(int position);

  // Controls.
  void PlayClicked();
  void StopClicked();
  void SliderChanged(int sliderId, int position);
  // A slider's end of scroll, whichever slider: Volume is read back from its slider, and a
  // playing sound restarts.
  void SliderEndScroll(int volumePosition);
  // As the Volume slider moved to volume and let go: the thumb, the setting and its label, and
  // a playing sound restarts.
  void SetVolume(int16_t volume);
  // The list's choice becomes Sound and is loaded; a name too long for Sound's field is loaded
  // (which refuses it) but not stored.
  void SoundChanged();
  // The sound folders changed while the program runs: the list shows names from now on. The
  // choice stays on the same sound, which stays loaded (and playing). A chosen sound that
  // names no longer hold stays in the list, marked gone, since it is what is loaded; it
  // leaves the list when another sound is chosen, or when the folders change again and it is
  // no longer chosen. False, with nothing done, when the list would not change.
  bool SoundsChanged(const std::vector<std::string>& names);
  // A sound was added to the folders the list comes from: the list is filled again from names
  // and the entry of that sound (its name, regardless of case) chosen, as the user would choose
  // it. False, with the choice as it was, when names have no such entry.
  bool ShowAddedSound(const std::vector<std::string>& names, std::string_view sound);

  // UM_TOGGLEPLAY, UM_STOPSOUND, UM_PLAYSOUND, UM_FITFRAME; false for any other message.
  bool HandleMessage(const Message& message);

  // EngineObserver. A start resets the tick and runs it once; a stop tells it which button is
  // latched; a failed start and a lost output latch Stop and repaint both buttons.
  void Started() override;
  void StartFailed(StartFailure why) override;
  void Stopped() override;
  void DeviceLost() override;

  int16_t Pressed() const { return pressed_; }
  void SetPressed(int16_t id) { pressed_ = id; }
  void RepaintButtons() { view_.RepaintButtons(); }
  PanelView& View() { return view_; }
  // The shared latched id, for the buttons that set it when pressed.
  int16_t* PressedVar() { return &pressed_; }

  const std::vector<std::string>& Entries() const { return entries_; }

  // For the tray, the media controls and the settings keeper: whether the sound is heard, and
  // the name of the sound loaded (the list's text that initdat loaded; empty when nothing is
  // loaded). A restart (a slider's end of scroll, another sound chosen or settings opened
  // while playing) closes and reopens the device, but it is no stop to the listener: the
  // sound counts as playing throughout.
  bool Playing() const { return restarting_ || (engine_ && engine_->Playing()); }
  std::string LoadedSound() const {
    return engine_ && engine_->Loaded() ? view_.SelectedSound() : std::string();
  }
  // The mix as one name, for the media controls and the tray: the loaded sound and each layer
  // under it ("rain + fire + cricket"); empty when no sound is loaded.
  std::string MixName() const;

 private:
  // Stops, lets the reset device's late notifications arrive, runs between, and plays unless
  // between returns false.
  template <typename Between>
  void Restart(Between between);
  // ApplySettings' load of the main sound (`sound`; `loaded` was loaded before), with the
  // engine attached.
  void LoadSettingsSound(const std::string& loaded, const std::string& sound);
  // Takes the gone entry out of the list, the choice staying where it is.
  void DropGone();

  PanelView& view_;
  TSettings& settings_;
  Transport* engine_ = nullptr;
  PlayTimeTick* tick_ = nullptr;
  int16_t pressed_ = kStopButtonId;
  bool restarting_ = false;    // between a restart's stop and the messages it lets through
  int16_t startedVolume_ = 0;  // Volume at the last start: the device's level
  std::vector<std::string> entries_;
  int gone_ = -1;  // the entry of entries_ that the folders no longer hold, if any
};

}  // namespace chv

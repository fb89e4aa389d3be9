#pragma once
// The main sound panel as the user sees it: the sound list, Play and Stop, the Volume and
// Tempo sliders with their value labels, placed in dialog units from the 8-point dialog font.
// The widget only forwards what the user does to SoundPanel and shows what it says.
#include <QBasicTimer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "control/panel_engine.h"
#include "control/sound_panel.h"
#include "desktop/kit/qt_messages.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;

namespace chv {

class SoundListModel;
class TODButton;
class TVSlider;

// What the panel plays through, loads from and keeps its settings in; the program's, or a
// test's fakes.
struct PanelServices {
  WaveOut& waveOut;
  SoundFiles& files;
  const Clock& clock;
  Random& random;
  SaverProbe& saverProbe;
  BufferAllocator& allocator;
  TSettings& settings;
};

class TAppDialog final : public QWidget, public PanelView {
  Q_OBJECT
 public:
  TAppDialog(const PanelServices& services, QWidget* parent = nullptr);
  ~TAppDialog() override;

  // Fills the list with the sounds found, arms the tick when something needs it and posts
  // UM_FITFRAME to itself.
  void SetupWindow(const std::vector<std::string>& soundNames);
  // The sound folders changed: the list shows soundNames, the choice kept
  // (SoundPanel::SoundsChanged).
  void SoundsChanged(const std::vector<std::string>& soundNames);
  // After a sound was added: the list filled again from the sounds found and that sound
  // chosen in it, as the user would choose it (SoundPanel::ShowAddedSound).
  bool ShowAddedSound(const std::vector<std::string>& soundNames, const std::string& sound);
  // Stops the sound as the Stop button does, for a window that needs the output to itself.
  void StopSound();

  SoundPanel& Logic() { return logic_; }
  PanelEngine& Engine() { return engine_; }
  MessagePoster& Poster() { return poster_; }
  // The sounds the list shows, for any other list of the same sounds.
  SoundListModel& SoundModel() { return *soundModel_; }
  QtMessageBoxes& Boxes() { return boxes_; }

  // PanelView.
  void SetSliderPosition(int sliderId, int position) override;
  void SetValueText(int sliderId, const std::string& text) override;
  void SetSoundList(const std::vector<std::string>& names) override;
  void SelectSound(int index) override;
  std::string SelectedSound() const override;
  bool SoundUsable(int index) override;
  void ShowGone(int index) override;
  void RepaintButtons() override;
  void ProcessWaitingMessages() override;
  void FitFrame() override { emit FitFrameRequested(); }
  bool SetTimer(uint16_t id, uint32_t intervalMs) override;
  void KillTimer(uint16_t id) override;
  bool TickArmed() const { return tick_.isActive(); }

  TODButton* PlayButton = nullptr;
  TODButton* StopButton = nullptr;
  TVSlider* VolumeSlider = nullptr;
  TVSlider* TempoSlider = nullptr;
  QLabel* VolumeText = nullptr;
  QLabel* TempoText = nullptr;
  QComboBox* SoundList = nullptr;

 signals:
  void FitFrameRequested();
  // After a control, a message or a tick may have changed the sound, whether it plays, or
  // Volume.
  void StateChanged();

 protected:
  bool event(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  SoundPanel logic_;
  QtMessagePoster poster_;
  QtMessageBoxes boxes_;
  PanelEngine engine_;
  SoundListModel* soundModel_;  // a child of the panel
  QBasicTimer tick_;            // the panel's timer 42
};

}  // namespace chv

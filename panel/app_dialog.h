#pragma once
// The main sound panel as the user sees it: the sound list, Play and Stop, the Volume and
// Tempo sliders with their value labels, placed in dialog units from the 8-point dialog font.
// The widget only forwards what the user does to SoundPanel and shows what it says.
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/qt_messages.h"
#include "panel/sound_panel.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;

namespace chv {

class TODButton;
class TVSlider;

class TAppDialog final : public QWidget, public PanelView {
  Q_OBJECT
 public:
  explicit TAppDialog(QWidget* parent = nullptr);
  ~TAppDialog() override;

  // Fills the list with the sounds found and posts UM_FITFRAME to itself.
  void SetupWindow(const std::vector<std::string>& soundNames);

  SoundPanel& Logic() { return logic_; }
  MessagePoster& Poster() { return poster_; }

  // PanelView.
  void SetSliderPosition(int sliderId, int position) override;
  void SetValueText(int sliderId, const std::string& text) override;
  void SetSoundList(const std::vector<std::string>& names) override;
  void SelectSound(int index) override;
  std::string SelectedSound() const override;
  void RepaintButtons() override;
  void ProcessWaitingMessages() override;
  void FitFrame() override { emit FitFrameRequested(); }

  // Messages posted to the panel that are not its own (the engine's) go here.
  void SetMessageHandler(std::function<bool(const Message&)> handler) {
    otherMessages_ = std::move(handler);
  }

  TODButton* PlayButton = nullptr;
  TODButton* StopButton = nullptr;
  TVSlider* VolumeSlider = nullptr;
  TVSlider* TempoSlider = nullptr;
  QLabel* VolumeText = nullptr;
  QLabel* TempoText = nullptr;
  QComboBox* SoundList = nullptr;

 signals:
  void FitFrameRequested();

 protected:
  bool event(QEvent* event) override;

 private:
  SoundPanel logic_;
  QtMessagePoster poster_;
  std::function<bool(const Message&)> otherMessages_;
  bool filling_ = false;
};

}  // namespace chv

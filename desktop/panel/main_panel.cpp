/*
 * Builds the panel's controls and joins them to logic_ and engine_. Clicks, slider moves and list
 * choices go to logic_, which answers through the PanelView methods; those set the sliders and the
 * list with signals blocked, so that a change by the program does not return as one by the user.
 * Timer ticks and posted messages enter through timerEvent and event and go to engine_.
 * StateChanged follows once the logic or engine has finished, so a listener reads the new state.
 */
#include "desktop/panel/main_panel.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QShortcut>
#include <QTimerEvent>

#include "control/media_control.h"
#include "desktop/kit/dialog_units.h"
#include "desktop/panel/latching_button.h"
#include "desktop/panel/sound_list_model.h"
#include "desktop/panel/v_slider.h"
#include "desktop/resources/bitmaps.h"

namespace chv {

namespace {

// Dialog template 2: 119 x 114 dialog units.
constexpr int kPanelWidth = 119;
constexpr int kPanelHeight = 114;

QLabel* Label(QWidget* parent, const DialogUnits& du, const QString& text, Qt::Alignment align,
              int x, int y, int w, int h) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(align | Qt::AlignTop);
  label->setGeometry(du.Rect(x, y, w, h));
  return label;
}

// A black frame that marks where a slider goes; the slider covers it.
QFrame* BlackFrame(QWidget* parent, const DialogUnits& du, int x, int y, int w, int h) {
  auto* frame = new QFrame(parent);
  frame->setFrameShape(QFrame::Box);
  frame->setGeometry(du.Rect(x, y, w, h));
  return frame;
}

// The slider over its frame: centred on it, five pixels longer at each end, 24 wide.
void PlaceOver(TVSlider* slider, const QFrame* frame) {
  const QRect s = frame->geometry();
  // A frame at x 100, y 80, 6 wide and 70 high gives a slider at x 100 + 3 - 12 = 91, y 80 - 5 =
  // 75, 24 wide and 80 high.
  slider->setGeometry(s.x() + s.width() / 2 - 12, s.y() - 5, 24, s.height() + 10);
}

}  // namespace

// Members are initialised in the order of their declaration, and engine_ is handed logic_, poster_
// and boxes_, so these must stay declared before it. The control pointers are null until the body
// sets them: the view methods that use them cannot be called while the members are being built.
TAppDialog::TAppDialog(const PanelServices& services, QWidget* parent)
    : QWidget(parent),
      logic_(*this, services.settings),
      poster_(this),
      boxes_(this),
      engine_(logic_, PanelEngineDeps{services.waveOut, poster_, services.files, services.clock,
                                      services.random, boxes_, services.allocator,
                                      services.settings, services.saverProbe}),
      soundModel_(new SoundListModel(services.files, this)) {
  setFont(DialogFont());
  setObjectName(QStringLiteral("IDD_TAPP"));
  const DialogUnits du(font());
  setFixedSize(du.Size(kPanelWidth, kPanelHeight));

  auto* group = new QGroupBox(this);
  group->setGeometry(du.Rect(5, -1, 111, 95));

  // Both buttons get the same PressedVar and the id range from Play to Stop, so pressing one also
  // repaints the other as released. The last 0 underlines the first letter.
  PlayButton = new TODButton(this, kPlayButtonId, kBitmapPlay, kBitmapPlayLatched,
                             tr("Play"), logic_.PressedVar(), kPlayButtonId,
                             kStopButtonId, 0);
  PlayButton->setGeometry(du.Rect(23, 97, 37, 15));
  StopButton = new TODButton(this, kStopButtonId, kBitmapStop, kBitmapStopLatched,
                             tr("Stop"), logic_.PressedVar(), kPlayButtonId,
                             kStopButtonId, 0);
  StopButton->setGeometry(du.Rect(60, 97, 37, 15));
  // What a screen reader says beside the name and the checked state: the one down shows what
  // is happening, as it does on screen.
  PlayButton->setAccessibleDescription(
      tr("Plays the selected sound. Down while the sound plays."));
  StopButton->setAccessibleDescription(
      tr("Stops the sound. Down while the sound is stopped."));

  QLabel* soundLabel = Label(this, du, tr("S&ound"), Qt::AlignLeft, 22, 9, 59, 10);
  SoundList = new QComboBox(this);
  SoundList->setEditable(false);
  SoundList->setModel(soundModel_);
  SoundList->setAccessibleName(tr("Sound"));
  SoundList->setAccessibleDescription(tr("The sound that Play plays."));
  const QRect listRect = du.Rect(32, 19, 62, 85);
  SoundList->setGeometry(listRect.x(), listRect.y(), listRect.width(),
                         SoundList->sizeHint().height());
  // The 85 units of listRect cover the closed box and its dropped list. What the box leaves is
  // divided by the line height: 170 pixels less 24, at 16 a line, gives 9 rows.
  SoundList->setMaxVisibleItems(
      std::max(1, (listRect.height() - SoundList->height()) / SoundList->fontMetrics().height()));
  soundLabel->setBuddy(SoundList);

  QLabel* volumeLabel = Label(this, du, tr("&Volume"), Qt::AlignHCenter, 28, 80, 31, 10);
  QFrame* volumeFrame = BlackFrame(this, du, 44, 40, 3, 35);
  VolumeText = Label(this, du, QStringLiteral(" "), Qt::AlignRight, 12, 53, 21, 8);
  QLabel* tempoLabel = Label(this, du, tr("&Tempo"), Qt::AlignHCenter, 64, 80, 31, 10);
  QFrame* tempoFrame = BlackFrame(this, du, 78, 40, 3, 35);
  TempoText = Label(this, du, QString(), Qt::AlignLeft, 90, 53, 21, 8);

  VolumeSlider = new TVSlider(this);
  VolumeSlider->setAccessibleName(tr("Volume"));
  VolumeSlider->setAccessibleDescription(tr("0 at the bottom, 100 at the top."));
  TempoSlider = new TVSlider(this);
  TempoSlider->setAccessibleName(tr("Tempo"));
  TempoSlider->setAccessibleDescription(
      tr("0 at the bottom, 100 at the top: shorter pauses and more boost higher up."));
  PlaceOver(VolumeSlider, volumeFrame);
  PlaceOver(TempoSlider, tempoFrame);
  volumeLabel->setBuddy(VolumeSlider);
  tempoLabel->setBuddy(TempoSlider);

  setTabOrder(PlayButton, StopButton);
  setTabOrder(StopButton, SoundList);
  setTabOrder(SoundList, VolumeSlider);
  setTabOrder(VolumeSlider, TempoSlider);

  // The press latched the button before this click came, so the click does not have to set the
  // latch.
  connect(PlayButton, &QAbstractButton::clicked, this, [this] {
    logic_.PlayClicked();
    emit StateChanged();
  });
  connect(StopButton, &QAbstractButton::clicked, this, [this] {
    logic_.StopClicked();
    emit StateChanged();
  });
  connect(VolumeSlider, &QAbstractSlider::valueChanged, this,
          [this](int p) { logic_.SliderChanged(kVolumeSliderId, p); });
  connect(TempoSlider, &QAbstractSlider::valueChanged, this,
          [this](int p) { logic_.SliderChanged(kTempoSliderId, p); });
  for (TVSlider* slider : {VolumeSlider, TempoSlider})
    connect(slider, &TVSlider::EndScroll, this, [this] {
      // The Volume position is handed over whichever of the two sliders was let go.
      logic_.SliderEndScroll(VolumeSlider->value());
      emit StateChanged();
    });
  // This signal also comes when the program changes the index, hence the blockers in SetSoundList
  // and SelectSound.
  connect(SoundList, &QComboBox::currentIndexChanged, this, [this](int) {
    logic_.SoundChanged();
    emit StateChanged();
  });
}

TAppDialog::~TAppDialog() = default;

void TAppDialog::SetupWindow(const std::vector<std::string>& soundNames) {
  engine_.SpinTimer();
  logic_.SetupWindow(soundNames, poster_);
}

void TAppDialog::SoundsChanged(const std::vector<std::string>& soundNames) {
  if (logic_.SoundsChanged(soundNames)) emit StateChanged();
}

bool TAppDialog::ShowAddedSound(const std::vector<std::string>& soundNames,
                                const std::string& sound) {
  const bool shown = logic_.ShowAddedSound(soundNames, sound);
  emit StateChanged();
  return shown;
}

// The message is handled within the call instead of being posted, so the caller need not return to
// the event loop first. With nothing playing, no StateChanged comes.
void TAppDialog::StopSound() {
  if (!logic_.Playing()) return;
  // As the media controls' Stop: the Stop button's own path where the latch agrees.
  engine_.HandleMessage({PanelMessageFor(MediaCommand::Stop, true, logic_.Pressed()), 0, 0});
  emit StateChanged();
}

// Just the tick is kept; another id is refused with false. Starting tick_ while it runs replaces
// its interval.
bool TAppDialog::SetTimer(uint16_t id, uint32_t intervalMs) {
  if (id != kTickTimerId) return false;
  tick_.start(static_cast<int>(intervalMs), this);
  return true;
}

void TAppDialog::KillTimer(uint16_t id) {
  if (id == kTickTimerId) tick_.stop();
}

void TAppDialog::timerEvent(QTimerEvent* event) {
  // A tick still on its way after KillTimer no longer matches, since a stopped QBasicTimer has the
  // id 0.
  if (event->timerId() != tick_.timerId()) {
    QWidget::timerEvent(event);
    return;
  }
  engine_.EvTimer(kTickTimerId);
  // A tick may have started or stopped the sound, and moves what the timer will do next.
  emit StateChanged();
}

void TAppDialog::SetSliderPosition(int sliderId, int position) {
  TVSlider* slider = sliderId == kVolumeSliderId ? VolumeSlider : TempoSlider;
  // A position set by the program is not the user's change: the labels stay as they are.
  const QSignalBlocker quiet(slider);
  slider->setValue(position);
}

void TAppDialog::SetValueText(int sliderId, const std::string& text) {
  (sliderId == kVolumeSliderId ? VolumeText : TempoText)
      ->setText(QString::fromStdString(text.substr(0, 5)));
}

// The blocker silences the box, not the model, so the box still follows the model's reset. Nothing
// is chosen afterwards until SelectSound or the user picks a row.
void TAppDialog::SetSoundList(const std::vector<std::string>& names) {
  const QSignalBlocker quiet(SoundList);
  soundModel_->SetSounds(names);
  SoundList->setCurrentIndex(-1);
}

void TAppDialog::SelectSound(int index) {
  const QSignalBlocker quiet(SoundList);
  SoundList->setCurrentIndex(index);
}

std::string TAppDialog::SelectedSound() const {
  // The row's own bytes: the text shown may have lost some (and carries the unusable mark).
  return soundModel_->Name(SoundList->currentIndex());
}

bool TAppDialog::SoundUsable(int index) {
  return soundModel_->Usable(index);
}

// The row stays in the list, marked, so the indexes of the others do not shift.
void TAppDialog::ShowGone(int index) { soundModel_->MarkGone(index); }

void TAppDialog::RepaintButtons() {
  StopButton->Repaint();
  PlayButton->Repaint();
}

// Clicks, ticks and posted messages can run inside this call and re-enter logic_ and engine_, so a
// caller must expect the panel's state to have changed on return.
void TAppDialog::ProcessWaitingMessages() {
  QCoreApplication::processEvents();
}

bool TAppDialog::event(QEvent* event) {
  if (event->type() == MessageEvent::kType) {
    engine_.HandleMessage(static_cast<MessageEvent*>(event)->message);
    emit StateChanged();
    return true;
  }
  return QWidget::event(event);
}

}  // namespace chv

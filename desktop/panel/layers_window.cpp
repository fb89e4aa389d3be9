/*
 * Lays out one row of controls for each layer and carries changes both ways between them and
 * logic_. A user's action calls logic_ and then emits Changed; what logic_ wants shown comes back
 * through SetSoundList and ShowRow. SetSoundList just keeps the names, and ShowRow fills the row's
 * list from them, so new names have to arrive before the rows that use them. The window is
 * attached to logic_ while it is shown and detached when it is hidden or destroyed.
 */
#include "desktop/panel/layers_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>

#include "desktop/kit/dialog_units.h"
#include "desktop/panel/sound_list.h"

namespace chv {

namespace {

// The window in dialog units: a header line, a row for each layer, the Close button.
constexpr int kWidth = 216;
constexpr int kRowTop = 16;
constexpr int kRowHeight = 18;
// The 22 units under the rows hold the Close button: a gap of 3, its height of 14 and a margin of
// 5.
constexpr int kHeight = kRowTop + kLayerCount * kRowHeight + 22;

// Marks the entry that shows a row's sound the list does not have: it is not a choice.
constexpr int kNotListedRole = Qt::UserRole + 1;

QLabel* Header(QWidget* parent, const DialogUnits& du, const QString& text, int x, int w) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(du.Rect(x, 5, w, 9));
  return label;
}

}  // namespace

LayersWindow::LayersWindow(LayerPanel& logic, QWidget* parent)
    : QWidget(parent, Qt::Window), logic_(logic) {
  setWindowTitle(tr("Sound Layers"));
  setObjectName(QStringLiteral("LayersWindow"));
  setFont(DialogFont());
  const DialogUnits du(font());
  setFixedSize(du.Size(kWidth, kHeight));

  QLabel* soundHeader = Header(this, du, tr("S&ound"), 52, 60);
  QLabel* volumeHeader = Header(this, du, tr("&Volume"), 128, 60);
  QWidget* last = nullptr;
  for (int i = 0; i < kLayerCount; ++i) {
    Row& r = rows_[static_cast<size_t>(i)];
    const int y = kRowTop + i * kRowHeight;
    const QString number = QString::number(i + 1);
    r.on = new QCheckBox(tr("Layer &%1").arg(number), this);
    r.on->setGeometry(du.Rect(7, y + 1, 42, 12));
    r.on->setAccessibleDescription(
        tr("Plays this layer under the main sound, with one Play for both."));
    r.sound = new QComboBox(this);
    r.sound->setEditable(false);
    const QRect soundRect = du.Rect(52, y, 70, 12);
    r.sound->setGeometry(soundRect.x(), soundRect.y(), soundRect.width(),
                         r.sound->sizeHint().height());
    r.sound->setAccessibleName(tr("Layer %1 sound").arg(number));
    r.volume = new QSlider(Qt::Horizontal, this);
    r.volume->setRange(0, 100);
    r.volume->setPageStep(10);
    r.volume->setGeometry(du.Rect(128, y + 1, 62, 12));
    r.volume->setAccessibleName(tr("Layer %1 volume").arg(number));
    r.volume->setAccessibleDescription(tr("0 at the left, 100 at the right."));
    r.value = new QLabel(this);
    r.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    r.value->setGeometry(du.Rect(192, y + 2, 17, 9));
    // A header's mnemonic can lead to one control, so Alt+O and Alt+V go to the first row.
    if (i == 0) {
      soundHeader->setBuddy(r.sound);
      volumeHeader->setBuddy(r.volume);
    }
    for (QWidget* w : {static_cast<QWidget*>(r.on), static_cast<QWidget*>(r.sound),
                       static_cast<QWidget*>(r.volume)}) {
      if (last) setTabOrder(last, w);
      last = w;
    }

    connect(r.on, &QCheckBox::clicked, this, [this, i](bool on) {
      logic_.Switched(i, on);
      emit Changed();
    });
    // activated comes from the user's choice, not from setCurrentIndex, and also when the same
    // entry is chosen again.
    connect(r.sound, &QComboBox::activated, this, [this, i](int index) {
      const QComboBox* list = rows_[static_cast<size_t>(i)].sound;
      if (list->itemData(index, kNotListedRole).toBool()) return;
      logic_.SoundChosen(i, SoundListName(*list, index));
      emit Changed();
    });
    // During a drag from 40 to 55 this runs for each new value, while VolumeReleased and Changed
    // wait for sliderReleased.
    connect(r.volume, &QSlider::valueChanged, this, [this, i](int value) {
      logic_.VolumeMoved(i, static_cast<int16_t>(value));
      // Keys, the wheel and clicks beside the thumb are let go at once; a drag when it ends.
      if (!rows_[static_cast<size_t>(i)].volume->isSliderDown()) {
        logic_.VolumeReleased(i);
        emit Changed();
      }
    });
    connect(r.volume, &QSlider::sliderReleased, this, [this, i] {
      logic_.VolumeReleased(i);
      emit Changed();
    });
  }
  close_ = new QPushButton(tr("&Close"), this);
  close_->setGeometry(du.Rect(kWidth - 57, kRowTop + kLayerCount * kRowHeight + 3, 50, 14));
  setTabOrder(last, close_);
  connect(close_, &QPushButton::clicked, this, &QWidget::hide);
}

// This class's hideEvent can no longer run once the QWidget part is being destroyed, so the
// detaching is done here; logic_ must outlive the window.
LayersWindow::~LayersWindow() {
  logic_.Attach(nullptr);
}

void LayersWindow::ShowBeside(const QWidget& beside) {
  const QRect frame = beside.frameGeometry();
  QPoint at(frame.right() + 8, frame.top());
  if (const QScreen* screen = beside.screen()) {
    const QRect room = screen->availableGeometry();
    // With a 300-pixel window and a screen ending at 1919, a frame spanning 1400 to 1800 gives
    // 1808 + 300 = 2108, too far, so x becomes 1400 - 300 - 8 = 1092, or the screen's left edge if
    // that is further right.
    if (at.x() + width() > room.right()) at.setX(std::max(room.left(), frame.left() - width() - 8));
  }
  // A window already open stays where the user has put it.
  if (!isVisible()) move(at);
  show();
  raise();
  activateWindow();
}

void LayersWindow::SetSoundList(const std::vector<std::string>& names) {
  names_ = names;
}

void LayersWindow::ShowRow(int row, const LayerRow& shown) {
  Row& r = rows_[static_cast<size_t>(row)];
  {
    const QSignalBlocker quiet(r.on);
    r.on->setChecked(shown.on);
  }
  {
    const QSignalBlocker quiet(r.sound);
    FillSoundList(*r.sound, names_);
    // FillSoundList leaves nothing selected, so a row with no entry and no sound name shows an
    // empty box.
    if (shown.entry >= 0) {
      r.sound->setCurrentIndex(shown.entry);
    } else if (!shown.sound.empty()) {
      // A sound the list does not have: shown as such, not offered.
      const QString name = QString::fromStdString(shown.sound);
      r.sound->addItem(shown.missing ? tr("%1 (not found)").arg(name) : name);
      // The mark has its own role because Qt::UserRole holds the name bytes of the listed entries.
      r.sound->setItemData(r.sound->count() - 1, true, kNotListedRole);
      r.sound->setCurrentIndex(r.sound->count() - 1);
    }
    r.sound->setAccessibleDescription(
        shown.missing ? tr("Not found: %1").arg(QString::fromStdString(shown.sound))
                      : tr("The sound this layer plays."));
  }
  {
    const QSignalBlocker quiet(r.volume);
    r.volume->setValue(std::clamp<int>(shown.volume, 0, 100));
  }
  // The slider's own signal does not touch this number: it follows a drag only as logic_ calls
  // ShowRow.
  r.value->setText(QString::number(shown.volume));
}

void LayersWindow::showEvent(QShowEvent* event) {
  logic_.Attach(this);
  QWidget::showEvent(event);
}

void LayersWindow::hideEvent(QHideEvent* event) {
  logic_.Attach(nullptr);
  QWidget::hideEvent(event);
}

void LayersWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    hide();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace chv

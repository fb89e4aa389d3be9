#pragma once
// Options > Sound Layers: a small window beside the main one, not modal, with a row for each
// layer of the mix: a box that switches it on and off, its sound (from the panel's list) and
// its volume, 0 at the left and 100 at the right, with the value beside it. The widget only
// forwards what the user does to the layers' logic (control/layer_panel.h) and shows the rows
// it is given. F1 in it opens its help topic; Esc and Close hide it.
#include <QWidget>
#include <array>

#include "control/layer_panel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

namespace chv {

class LayersWindow final : public QWidget, public LayerView {
  Q_OBJECT
 public:
  LayersWindow(LayerPanel& logic, QWidget* parent);
  ~LayersWindow() override;

  // Shown at the right of `beside` (at its left where the screen has no room), raised.
  void ShowBeside(const QWidget& beside);

  // LayerView.
  void SetSoundList(const std::vector<std::string>& names) override;
  void ShowRow(int row, const LayerRow& shown) override;

  struct Row {
    QCheckBox* on = nullptr;
    QComboBox* sound = nullptr;
    QSlider* volume = nullptr;
    QLabel* value = nullptr;
  };
  const Row& Controls(int row) const { return rows_[static_cast<size_t>(row)]; }
  QPushButton* CloseButton() const { return close_; }

 signals:
  // After a row may have changed what plays.
  void Changed();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  LayerPanel& logic_;
  std::array<Row, kLayerCount> rows_;
  std::vector<std::string> names_;
  QPushButton* close_ = nullptr;
};

}  // namespace chv

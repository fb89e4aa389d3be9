#pragma once
// The Play and Stop buttons: push buttons that paint themselves (a bitmap, a caption with an
// underlined mnemonic, a soft 3-D edge) and latch as a group. The buttons of a group share
// one integer holding the id of the latched button: pressing a button latches it at once,
// before any click, and every button of the group repaints, so exactly one of them is drawn
// sunken with its latched bitmap. A latch stays when the press ends outside the button; the
// click (clicked()) then does not come.
//
// Other code may change the shared integer at any time; it then repaints the buttons itself
// (Repaint), which also tells a screen reader that a latch moved.
//
// The face, caption, edge and glyph take their colours from the widget palette (Button,
// ButtonText and the shading roles), so the buttons read under any colour scheme.
#include <QAbstractButton>
#include <cstdint>

namespace chv {

class TODButton : public QAbstractButton {
  Q_OBJECT
 public:
  // caption is the face text without the mnemonic marker; underlineIndex the index of the
  // character drawn underlined (-1: none), whose key, with Alt, presses the button. Group
  // repaint covers the sibling buttons with ids groupFirst..groupLast; groupFirst -1 turns
  // it off. The shared integer is not changed here.
  TODButton(QWidget* parent, int16_t id, int normalBitmap, int latchedBitmap,
            const QString& caption, int16_t* pressedVar, int16_t groupFirst, int16_t groupLast,
            int16_t underlineIndex);

  int16_t Id() const { return id_; }
  const QString& Caption() const { return caption_; }
  bool Latched() const { return *pressedVar_ == id_; }
  // Repaints this button when its id lies in first..last.
  void EvRepaintGroup(int first, int last);
  // Repaints it, and announces a change of its latch to assistive technology (a state change
  // of "checked").
  void Repaint();

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void Select();
  void RepaintGroup();

  int16_t id_;
  int normalBitmap_;
  int latchedBitmap_;
  QString caption_;
  int16_t* pressedVar_;
  int16_t groupFirst_;
  int16_t groupLast_;
  int16_t underlineIndex_;
  bool announcedLatched_;  // the latch as assistive technology last heard of it
};

}  // namespace chv

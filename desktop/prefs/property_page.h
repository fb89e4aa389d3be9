#pragma once
// One page of the Preferences sheet. A page fills its controls from the settings the first
// time it is shown, and only a page that has been shown is asked on OK: first whether its
// controls may close (a page that refuses says why itself), then, once every shown page has
// agreed, to copy its controls back into the settings.
#include <QWidget>

#include "desktop/kit/dialog_units.h"

namespace chv {

class PropertyPage : public QWidget {
  Q_OBJECT
 public:
  // Every page has this size, in dialog units: room for the largest page's controls.
  static constexpr int kWidthDu = 212;
  static constexpr int kHeightDu = 132;

  PropertyPage(const QString& caption, QWidget* parent);

  const QString& Caption() const { return caption_; }
  bool WasShown() const { return shown_; }

  // Whether every control accepts what it holds; false after the page has said why and
  // named the control to mend (Refuse).
  virtual bool CanClose() { return true; }
  // The control the last refusal named; the sheet gives it the focus once the page is shown.
  QWidget* RefusedControl() const { return refused_; }
  // The controls into the settings.
  virtual void Apply() = 0;

 protected:
  // The settings into the controls.
  virtual void SetupPage() = 0;
  void showEvent(QShowEvent* event) override;
  void Refuse(QWidget* control) { refused_ = control; }

  // Converts the page's dialog units.
  DialogUnits du_;

 private:
  QString caption_;
  bool shown_ = false;
  QWidget* refused_ = nullptr;
};

}  // namespace chv

#pragma once
// The Timer page: the timer's master switch, its three modes and their five texts. It works
// on the settings' own timer block, which changes only when OK is accepted; the scheduler is
// rebuilt from it once the sheet has closed.
#include <QCheckBox>
#include <QLineEdit>
#include <QValidator>
#include <array>

#include "control/preference_rules.h"
#include "desktop/prefs/preferences_host.h"
#include "desktop/prefs/property_page.h"

namespace chv {

// Admits, while the user types, only what AdmitsWhileTyping allows for its rule.
class TimerTextValidator final : public QValidator {
 public:
  TimerTextValidator(TimerTextRule rule, QObject* parent) : QValidator(parent), rule_(rule) {}
  State validate(QString& input, int& pos) const override;

 private:
  TimerTextRule rule_;
};

class TSetTimer final : public PropertyPage {
  Q_OBJECT
 public:
  // block: the one the page edits (the settings' own).
  TSetTimer(TimerSettings& block, PreferencesHost& host, QWidget* parent);

  QCheckBox* CheckBox(int id) const;
  QLineEdit* Edit(int id) const;

  // Each text checked in page order; the first refused is named in a message and gets the
  // focus, and the block stays as it was.
  bool CanClose() override;
  void Apply() override;

 protected:
  void SetupPage() override;

 private:
  TimerSettings FromControls() const;

  TimerSettings& data_;
  PreferencesHost& host_;
  QCheckBox* fixedLengthOn_;  // 179
  QCheckBox* randomOn_;       // 180
  QCheckBox* fixedTimeOn_;    // 181
  std::array<QLineEdit*, kTimerTextFields.size()> edits_{};
  QCheckBox* enable_;  // 188
};

}  // namespace chv

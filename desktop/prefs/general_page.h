#pragma once
// The General page: start-up options and the main window's place among the others, whether
// the program starts with the desktop session (applied at once on OK), and whether the sound
// fades out before the timer stops it.
#include <QCheckBox>

#include "control/preference_rules.h"
#include "desktop/prefs/preferences_host.h"
#include "desktop/prefs/property_page.h"

namespace chv {

class TSetApp final : public PropertyPage {
  Q_OBJECT
 public:
  TSetApp(PreferencesHost& host, TSettings& settings, QWidget* parent);

  QCheckBox* CheckBox(int id) const;

  void Apply() override;

 protected:
  void SetupPage() override;

 private:
  GeneralXfer FromControls() const;

  PreferencesHost& host_;
  TSettings& settings_;
  QCheckBox* playOnStartup_;      // 302
  QCheckBox* minimizeOnStartup_;  // 300
  QCheckBox* trayIcon_;           // 307: offered only where the program has a tray icon
  QCheckBox* onTop_;              // 308
  QCheckBox* startWithDesktop_;   // 309: the XDG autostart entry, stored in section Desktop
  QCheckBox* fadeOnTimerStop_;    // 310: also in section Desktop
};

}  // namespace chv

#pragma once
// The Preferences sheet "Options": the General, Timer and Screen Saver pages with OK and
// Cancel. The pages edit the settings in memory; nothing is written to a file here.
#include <QDialog>
#include <vector>

#include "desktop/prefs/preferences_host.h"
#include "settings/settings.h"

class QTabWidget;
class QDialogButtonBox;

namespace chv {

class PropertyPage;
class TSetApp;
class TSetTimer;
class TSetSaver;

class OptionsSheet final : public QDialog {
  Q_OBJECT
 public:
  // The pages edit settings.
  OptionsSheet(PreferencesHost& host, TSettings& settings, QWidget* parent);

  QTabWidget* Tabs() const { return tabs_; }
  QDialogButtonBox* Buttons() const { return buttons_; }
  TSetApp* General() const { return general_; }
  TSetTimer* Timer() const { return timer_; }
  TSetSaver* Saver() const { return saver_; }

  // OK: every page that has been shown must agree before any of them stores its controls; a
  // page that refuses is brought forward and the sheet stays open.
  void accept() override;

 private:
  QTabWidget* tabs_;
  QDialogButtonBox* buttons_;
  TSetApp* general_;
  TSetTimer* timer_;
  TSetSaver* saver_;
  std::vector<PropertyPage*> pages_;
};

// The Preferences command: stops the sound, runs the sheet modally over parent, and whichever
// way it closes, applies the timer settings. The sound is not started again.
void CmPreferences(PreferencesHost& host, TSettings& settings, QWidget* parent);

}  // namespace chv

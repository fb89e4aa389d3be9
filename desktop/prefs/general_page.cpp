#include "desktop/prefs/general_page.h"

#include "control/autostart_setting.h"

namespace chv {

TSetApp::TSetApp(PreferencesHost& host, TSettings& settings, QWidget* parent)
    : PropertyPage(tr("General"), parent), host_(host), settings_(settings) {
  auto box = [this](int id, const QString& text, QRect rect) {
    auto* b = new QCheckBox(text, this);
    b->setObjectName(QStringLiteral("id%1").arg(id));
    b->setGeometry(rect);
    return b;
  };
  // Created in the order of the transfer record, which is also the tab order.
  playOnStartup_ = box(302, tr("&Play at start-up"), du_.Rect(29, 13, 106, 11));
  minimizeOnStartup_ = box(300, tr("&Minimize at start-up"), du_.Rect(29, 35, 106, 10));
  trayIcon_ = box(307, tr("Taskbar &Tray icon"), du_.Rect(29, 76, 106, 11));
  onTop_ = box(308, tr("&Always on top"), du_.Rect(29, 55, 106, 10));
  startWithDesktop_ = box(309, tr("&Start with the desktop"), du_.Rect(29, 97, 106, 11));
  fadeOnTimerStop_ = box(310, tr("&Fade out when the timer stops"), du_.Rect(29, 118, 150, 11));
  // Hidden, its value still travels both ways: a TrayIcon read from a file stays as it was.
  trayIcon_->setVisible(host_.HasTrayIcon());
}

QCheckBox* TSetApp::CheckBox(int id) const {
  return findChild<QCheckBox*>(QStringLiteral("id%1").arg(id), Qt::FindDirectChildrenOnly);
}

void TSetApp::SetupPage() {
  const GeneralXfer x = GeneralFromSettings(settings_);
  playOnStartup_->setChecked(x.PlayOnStartup != 0);
  minimizeOnStartup_->setChecked(x.MinimizeOnStartup != 0);
  trayIcon_->setChecked(x.TrayIcon != 0);
  onTop_->setChecked(x.OnTop != 0);
  startWithDesktop_->setChecked(settings_.StartWithDesktop != 0);
  fadeOnTimerStop_->setChecked(settings_.FadeOutOnTimerStop != 0);
}

GeneralXfer TSetApp::FromControls() const {
  return {static_cast<uint16_t>(playOnStartup_->isChecked()),
          static_cast<uint16_t>(minimizeOnStartup_->isChecked()),
          static_cast<uint16_t>(trayIcon_->isChecked()),
          static_cast<uint16_t>(onTop_->isChecked())};
}

void TSetApp::Apply() {
  const uint8_t wasOnTop = settings_.OnTop;
  GeneralToSettings(FromControls(), settings_);
  host_.UpdateTrayIcon();
  // At once, while the sheet is still open; the frame applies it again once the sheet closes.
  if (settings_.OnTop != wasOnTop) host_.SetTopmost(settings_.OnTop != 0);
  settings_.FadeOutOnTimerStop = fadeOnTimerStop_->isChecked() ? 1 : 0;
  // The entry is written or removed now, so the setting always says what the desktop will do;
  // where that fails the user is told why and the box shows what the desktop will do.
  if (!ApplyStartWithDesktop(settings_, startWithDesktop_->isChecked() ? 1 : 0, host_.Boxes()))
    startWithDesktop_->setChecked(settings_.StartWithDesktop != 0);
}

}  // namespace chv

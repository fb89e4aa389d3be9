/*
 * Carries requests from the tray menu and the media player interface to the main window and its
 * panel, and the sound's state back to both. Play requests become messages posted to the panel,
 * chosen from whether the sound plays and what is pressed. In the other direction, signals from
 * the panel and the frame meet in StateChanged, which refreshes the tray and the media interface
 * together. The frame must already have its panel when this object is built, and must outlive it.
 */
#include "desktop/app/desktop_integration.h"

#include <QApplication>
#include <QMetaObject>
#include <QStatusBar>

#include "control/sound_panel.h"
#include "desktop/panel/main_panel.h"
#include "desktop/resources/program_icon.h"
#include "desktop/windows/main_window.h"

namespace chv {

DesktopIntegration::DesktopIntegration(SDIDecFrame& frame, const TSettings& settings,
                                       Commands commands, QDBusConnection bus)
    : frame_(frame), settings_(settings), commands_(std::move(commands)) {
  const QIcon icon = ProgramIcon();
  QApplication::setWindowIcon(icon);
  frame_.setWindowIcon(icon);

  TrayIcon::Commands tray;
  tray.open = [this] { Raise(); };
  tray.toggle = [this] { Post(UM_TOGGLEPLAY); };
  tray.about = [this] {
    Raise();
    if (commands_.about) commands_.about();
  };
  tray.exit = [this] { Quit(); };
  tray.tell = [this](const QString& text) { frame_.statusBar()->showMessage(text); };
  tray_ = std::make_unique<TrayIcon>(&frame_, std::move(tray));

  // Built before the handlers and signals below are connected, because StateChanged uses both
  // tray_ and mpris_ without a null check.
  mpris_ = std::make_unique<MprisService>(*this, std::move(bus));
  mpris_->Register();

  frame_.SetTrayIconHandler([this] { UpdateTrayIcon(); });
  frame_.SetHideOnClose([this](bool spontaneous) { return HideOnClose(spontaneous); });
  connect(frame_.Panel(), &TAppDialog::StateChanged, this, &DesktopIntegration::StateChanged);
  connect(&frame_, &SDIDecFrame::TimerToolTipChanged, this, &DesktopIntegration::StateChanged);
  // The signals only report later changes, so the first state is pushed by hand.
  StateChanged();
}

// The frame lives longer (Susurra declares it first), and its two handlers capture this. Left in
// place, a later close would call into a destroyed object.
DesktopIntegration::~DesktopIntegration() {
  frame_.SetTrayIconHandler(nullptr);
  frame_.SetHideOnClose(nullptr);
}

void DesktopIntegration::UpdateTrayIcon() {
  tray_->Update(settings_.TrayIcon != 0);
  StateChanged();
}

bool DesktopIntegration::StartHidden() {
  switch (StartupShowFor(true, settings_.TrayIcon != 0, TrayIcon::Available())) {
    case StartupShow::Hidden:
      return true;
    case StartupShow::Minimised:
      // Queued, so it runs from the event loop and not before the caller has been given its
      // answer.
      QMetaObject::invokeMethod(&frame_, &QWidget::showMinimized, Qt::QueuedConnection);
      return false;
    case StartupShow::Normal:
      break;
  }
  return false;
}

bool DesktopIntegration::HideOnClose(bool spontaneous) {
  // Quit() closes the frame from code, which Qt does not mark as spontaneous, so it counts as
  // CloseOrigin::Quit.
  const CloseOrigin origin = spontaneous ? CloseOrigin::Window : CloseOrigin::Quit;
  if (OnWindowClose(origin, settings_.TrayIcon != 0, tray_->Shown()) != CloseAction::HideToTray)
    return false;
  frame_.hide();
  tray_->NoteHiddenToTray();
  return true;
}

void DesktopIntegration::PlayWhenStarted() {
  // The state is read inside the queued call, not now: a start request posted earlier may change
  // what Play has to do. A message of 0 means there is nothing to post.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (const uint32_t m = PanelMessageFor(MediaCommand::Play, Playing(), Pressed())) Post(m);
      },
      Qt::QueuedConnection);
}

void DesktopIntegration::TogglePlay() {
  if (const uint32_t m = PanelMessageFor(MediaCommand::PlayPause, Playing(), Pressed())) Post(m);
}

void DesktopIntegration::StateChanged() {
  tray_->SetState(QString::fromStdString(SoundName()), Playing(), frame_.TimerToolTip());
  mpris_->StateChanged();
}

bool DesktopIntegration::Playing() const {
  return frame_.Panel()->Logic().Playing();
}

int16_t DesktopIntegration::Pressed() const {
  return frame_.Panel()->Logic().Pressed();
}

std::string DesktopIntegration::SoundName() const {
  return frame_.Panel()->Logic().MixName();
}

int16_t DesktopIntegration::Volume() const {
  return settings_.Volume;
}

void DesktopIntegration::Post(uint32_t message) {
  frame_.Panel()->Poster().PostMessage({message, 0, 0});
}

// The record is const here, so a change goes through the panel, while Volume() reads the record
// directly.
void DesktopIntegration::SetVolume(int16_t volume) {
  frame_.Panel()->Logic().SetVolume(volume);
}

void DesktopIntegration::Raise() {
  if (commands_.comeForward) commands_.comeForward();
}

void DesktopIntegration::Quit() {
  // Queued: a D-Bus or menu caller gets its answer before the program goes.
  QMetaObject::invokeMethod(&frame_, &QWidget::close, Qt::QueuedConnection);
}

}  // namespace chv

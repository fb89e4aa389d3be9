#include "desktop/app/application.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>
#include <QTimer>

#include "control/autostart_setting.h"
#include "control/startup_requests.h"
#include "desktop/app/desktop_integration.h"
#include "desktop/app/settings_keeper.h"
#include "desktop/kit/help_topic.h"
#include "desktop/panel/layers_window.h"
#include "desktop/panel/main_panel.h"
#include "desktop/panel/sound_folder_watcher.h"
#include "desktop/resources/bitmaps.h"
#include "desktop/windows/main_window.h"
#include "desktop/windows/new_sound_command.h"
#include "desktop/windows/settings_commands.h"
#include "platform/files/sound_files.h"

namespace chv {

Susurra::Susurra(TSettings& settings, std::unique_ptr<ProfileFiles> profileFiles,
                 std::vector<std::string> soundSearchPath, WaveOut& waveOut, SaverProbe& saverProbe,
                 QDBusConnection bus)
    : settings_(settings),
      profileFiles_(std::move(profileFiles)),
      store_(*profileFiles_),
      taskBoxes_(nullptr),
      soundFiles_(std::move(soundSearchPath)),
      services_{waveOut, soundFiles_, clock_, random_, saverProbe, allocator_, settings_},
      viewer_(nullptr),
      help_(viewer_),
      commands_(help_),
      frame_(std::make_unique<SDIDecFrame>(commands_, services_)) {
  frame_->SetCloseHandler([this] { return CanClose(); });
  settingsCommands_ = std::make_unique<SettingsCommands>(*this, settings_, *profileFiles_, *frame_);
  newSound_ = std::make_unique<NewSoundCommand>(*frame_, soundFiles_, waveOut, settings_,
                                                [this](int topic) { help_.ShowTopic(topic); });
  InstallCommands();
  DesktopIntegration::Commands desktop;
  desktop.comeForward = [this] { ComeForward(); };
  desktop.about = [this] { commands_.Dispatch(CM_HELPABOUT, CommandTable::Source::Menu); };
  desktop_ =
      std::make_unique<DesktopIntegration>(*frame_, settings_, std::move(desktop), std::move(bus));
  keeper_ = std::make_unique<SettingsKeeper>(settings_, *profileFiles_, DefaultSettingsFile,
                                             [this] { return frame_->Panel()->Logic().Playing(); });
  adding_ = std::make_unique<SoundAdding>(soundFiles_, taskBoxes_, frame_.get());
  qApp->installEventFilter(this);
}

Susurra::~Susurra() {
  qApp->removeEventFilter(this);
  // The layers window shows the panel's layer logic and lets go of it as it goes: it must go
  // before the panel, which the frame would delete first (its older child).
  delete layers_;
  layers_ = nullptr;
}

void Susurra::InstallCommands() {
  commands_.Set(CM_HELPCONTENTS,
                [this] { help_.HelpUsed = viewer_.WinHelp(HelpCommand::Index, 0); });
  commands_.Set(CM_HELPUSING,
                [this] { help_.HelpUsed = viewer_.WinHelp(HelpCommand::HelpOnHelp, 0); });
  settingsCommands_->Install(commands_);
  newSound_->Install(commands_);
  commands_.Set(CM_EXIT, [this] {
    QMetaObject::invokeMethod(frame_.get(), &QWidget::close, Qt::QueuedConnection);
  });
  commands_.Set(CM_LAYERS, [this] {
    if (!layers_) {
      TAppDialog* panel = frame_->Panel();
      layers_ = new LayersWindow(panel->Engine().Layers(), frame_.get());
      SetHelpTopic(*layers_, CM_LAYERS);
      // What the layers play is the mix the tray and the media controls name.
      connect(layers_, &LayersWindow::Changed, panel, &TAppDialog::StateChanged);
    }
    layers_->ShowBeside(*frame_);
  });
  commands_.Set(CM_TIMERENABLE, [this] {
    settings_.TimerData.Enable = settings_.TimerData.Enable != 0 ? 0 : 1;
    frame_->ApplyTimerSettings();
  });

  // Ctrl+T is an accelerator: it reaches its command directly, also in help mode.
  auto* timer = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), frame_.get());
  connect(timer, &QShortcut::activated, this,
          [this] { commands_.Dispatch(CM_TIMERENABLE, CommandTable::Source::Accelerator); });
  // Alt+F4 is the window manager's close key; the program answers it too (and Ctrl+Q, the
  // desktop's usual quit key) where no window manager takes it.
  for (const QKeySequence& key :
       {QKeySequence(Qt::ALT | Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_Q)}) {
    auto* close = new QShortcut(key, frame_.get());
    connect(close, &QShortcut::activated, frame_.get(), &QWidget::close);
  }
}

bool Susurra::Start() {
  TAppDialog* panel = frame_->Panel();
  starting_ = true;
  panel->SetupWindow(soundFiles_.List());
  // From the listing on, so that nothing added meanwhile is missed.
  soundFolders_ = new SoundFolderWatcher(soundFiles_.Directories(), this);
  connect(soundFolders_, &SoundFolderWatcher::Changed, this, [this] {
    if (!closed_) frame_->Panel()->SoundsChanged(soundFiles_.List());
  });
  taskBoxes_.SetOwner(frame_.get());
  frame_->UpdateTrayIcon();
  ReadSettings(*this, settings_, DefaultSettingsFile);
  // Before the start-up requests, so that Play on start-up plays the sound added.
  while (!soundsToAdd_.empty() && !closed_) {
    const std::string path = soundsToAdd_.front();
    soundsToAdd_.erase(soundsToAdd_.begin());
    AddSound(path);
  }
  started_ = true;
  starting_ = false;
  if (closed_) return false;  // a stop signal came while a box of the start-up was open
  frame_->ApplyTimerSettings();
  bool show = true;
  for (StartupRequest r : StartupRequests(settings_)) {
    switch (r) {
      case StartupRequest::Minimise:
        QMetaObject::invokeMethod(frame_.get(), &QWidget::showMinimized, Qt::QueuedConnection);
        break;
      case StartupRequest::HideToTray:
        show = !desktop_->StartHidden();
        break;
      case StartupRequest::PlaySound:
        panel->Poster().PostMessage({UM_PLAYSOUND, 0, 0});
        break;
    }
  }
  if (show) frame_->show();
  // What was read needs no write; what changes from here on does.
  keeper_->Resume(true);
  return true;
}

void Susurra::ApplySettings() {
  frame_->Panel()->Logic().ApplySettings();
  frame_->ApplyTimerSettings();
  frame_->UpdateTrayIcon();
  // A file read at start-up may have been edited by hand, and one opened may lack the key
  // (which turns it off): either way the session's autostart entry follows what was read.
  ApplyStartWithDesktop(settings_, settings_.StartWithDesktop, taskBoxes_);
}

bool Susurra::WriteOwnFile(const TSettings& settings) {
  keeper_->Pause();
  const bool written = WriteSettings(*this, settings, DefaultSettingsFile);
  keeper_->Resume(written);
  return written;
}

bool Susurra::CanClose() {
  frame_->Panel()->Logic().StopClicked();
  WriteOwnFile(settings_);
  help_.Quit();
  closed_ = true;
  return true;
}

void Susurra::CloseForStopSignal() {
  if (closed_) return;  // a second signal while the first one's close is ending the loop
  // The boxes a close can show: a failed settings write, and a stop the device refused.
  taskBoxes_.SetUnattended();
  frame_->Panel()->Boxes().SetUnattended();
  // A box or dialog already open runs its own loop: the close happens inside it, and the quit
  // that follows ends that loop too.
  frame_->close();
  // Except during Start(), before the main loop runs, where quitting does nothing: the boxes
  // the start-up has open are ended here, and Start() returns without showing the window.
  if (starting_ && closed_) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) dialog->reject();
  }
}

PreferencesHost& Susurra::Preferences() {
  return *settingsCommands_;
}

void Susurra::ComeForward() {
  SDIDecFrame* w = frame_.get();
  if (w->isMinimized()) w->showNormal();
  w->show();
  w->raise();
  w->activateWindow();
  if (QWidget* modal = QApplication::activeModalWidget()) {
    modal->raise();
    modal->activateWindow();
  }
}

void Susurra::OpenSoundFile(const std::string& path) {
  if (!started_) {
    soundsToAdd_.push_back(path);
    return;
  }
  if (closed_) return;
  ComeForward();
  AddSound(path);
}

void Susurra::AddSound(const std::string& path) {
  const std::string name = adding_->Add(path);
  if (!name.empty() && !closed_) frame_->Panel()->ShowAddedSound(soundFiles_.List(), name);
}

void Susurra::EnterHelpMode() {
  if (!helpCursorShown_) QApplication::setOverrideCursor(HelpCursor());
  helpCursorShown_ = true;
}

void Susurra::LeaveHelpMode() {
  if (helpCursorShown_) QApplication::restoreOverrideCursor();
  helpCursorShown_ = false;
}

bool Susurra::eventFilter(QObject* watched, QEvent* event) {
  // A command that help took ends help mode; the arrow comes back with the next mouse move.
  if (event->type() == QEvent::MouseMove && helpCursorShown_ && !help_.HelpMode) LeaveHelpMode();
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
    return QObject::eventFilter(watched, event);
  // A key is seen once: as the shortcut check, or as the key press itself when no shortcut
  // check came first.
  if (!watched->isWidgetType()) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const bool isF1 = key->key() == Qt::Key_F1;
  // Esc in an open menu closes the menu, as always; help mode waits for the next one.
  const bool isEsc =
      key->key() == Qt::Key_Escape && help_.HelpMode && !QApplication::activePopupWidget();
  if (!isF1 && !isEsc) return false;
  if (event->type() == QEvent::ShortcutOverride) {
    // Keep the key as a key press, so that it arrives below.
    event->accept();
    return false;
  }
  if (isEsc) {
    help_.OnEscape();
    LeaveHelpMode();
    return true;
  }
  if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
    // F1 on a highlighted menu item: help mode, then the item is chosen as by Enter, and the
    // command it sends opens its topic.
    if (menu->activeAction()) {
      help_.OnMenuF1();
      QCoreApplication::postEvent(menu,
                                  new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    }
    return true;
  }
  // A window with a topic of its own (the layers window, New Sound from Recording) opens it.
  help_.OnF1(key->modifiers().testFlag(Qt::ShiftModifier),
             HelpTopicOf(*static_cast<QWidget*>(watched)));
  if (help_.HelpMode) EnterHelpMode();
  return true;
}

}  // namespace chv

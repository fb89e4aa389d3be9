/*
 * Runs the making of a sound from a recording, one dialog at a time. Run picks a file, gives the
 * dialog a host of callbacks into the panel, imports the file and returns with the dialog open;
 * the finished signal later decides whether the sound list changes. dialog_ ties these steps
 * together: it is null again once the dialog is destroyed.
 */
#include "desktop/windows/new_sound_command.h"

#include <unistd.h>

#include <QFileDialog>
#include <QFileInfo>
#include <climits>

#include "control/commands.h"
#include "desktop/panel/main_panel.h"
#include "desktop/windows/main_window.h"

namespace chv {

NewSoundCommand::NewSoundCommand(SDIDecFrame& frame, SearchPathSoundFiles& sounds, WaveOut& output,
                                 const TSettings& settings, std::function<void(int)> showTopic)
    : frame_(frame),
      sounds_(sounds),
      output_(output),
      settings_(settings),
      showTopic_(std::move(showTopic)),
      chvtool_(DefaultChvtool()) {
  // The program is ending: nothing of the dialog may play on.
  connect(&frame_, &SDIDecFrame::Closed, this, [this] {
    // Rejecting emits finished with a result other than Accepted, so no sound is added to the
    // list.
    if (dialog_) dialog_->reject();
  });
}

NewSoundCommand::~NewSoundCommand() {
  delete dialog_.data();
}

QString NewSoundCommand::DefaultChvtool() {
  char exe[PATH_MAX];
  // readlink writes no terminating zero, so the conversion below takes the length n.
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return QStringLiteral("chvtool");  // no path: it cannot be started
  const QString self = QString::fromLocal8Bit(exe, static_cast<qsizetype>(n));
  // For a program at /opt/chv/bin/player this gives /opt/chv/bin/chvtool.
  return QFileInfo(self).absolutePath() + QStringLiteral("/chvtool");
}

void NewSoundCommand::Install(CommandTable& commands) {
  commands.Set(CM_NEWSOUND, [this] { Run(); });
}

QString NewSoundCommand::Choose(QWidget* parent) {
  if (choose_) return choose_(parent);
  const QString path = QFileDialog::getOpenFileName(
      parent, tr("Choose a Recording"), lastFolder_,
      tr("Recordings (*.wav *.flac *.ogg *.oga *.opus *.mp3);;All files (*)"));
  // A cancelled choice gives an empty path and keeps the last folder.
  if (!path.isEmpty()) lastFolder_ = QFileInfo(path).absolutePath();
  return path;
}

void NewSoundCommand::Run() {
  if (dialog_) {
    dialog_->raise();
    dialog_->activateWindow();
    return;
  }
  const QString recording = Choose(&frame_);
  if (recording.isEmpty()) return;
  TAppDialog* panel = frame_.Panel();
  NewSoundHost host{
      chvtool_,
      output_,
      settings_,
      sounds_.Directories(),
      UserSoundFolder(),
      [this](QWidget* parent) { return Choose(parent); },
      [panel] { return panel->Logic().Playing(); },
      [panel] { panel->StopSound(); },
      [panel](std::function<void()> f) { panel->Engine().SetBeforePlay(std::move(f)); },
      [this] { showTopic_(CM_NEWSOUND); }};
  auto* dialog = new NewSoundDialog(std::move(host), &frame_);
  dialog_ = dialog;
  // Captures are by value because open() returns at once and the locals of Run are gone when the
  // dialog finishes.
  connect(dialog, &QDialog::finished, this, [this, dialog, panel](int result) {
    if (result == QDialog::Accepted && !dialog->SavedName().empty())
      panel->ShowAddedSound(sounds_.List(), dialog->SavedName());
    // The dialog is still emitting finished here, so its deletion waits for the event loop.
    dialog->deleteLater();
  });
  dialog->Import(recording);
  dialog->open();
}

}  // namespace chv

#pragma once
// File > New Sound from Recording: picks a recording, opens the New Sound dialog over the main
// window with the sound being built (window-modal: the program, its sound and its timer go
// on), and once a sound is saved, chooses it in the sound list as the user would.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "desktop/newsound/new_sound_dialog.h"
#include "platform/files/sound_files.h"

namespace chv {

class CommandTable;
class SDIDecFrame;

class NewSoundCommand final : public QObject {
  Q_OBJECT
 public:
  // sounds: the search path the list comes from; output and settings: what the panel plays
  // through and at. All outlive this object, which goes before the frame. showTopic opens the
  // help topic of a command (the dialog's Help button).
  NewSoundCommand(SDIDecFrame& frame, SearchPathSoundFiles& sounds, WaveOut& output,
                  const TSettings& settings, std::function<void(int)> showTopic);
  // Closes a dialog still open (its listening stops) while the panel is still there.
  ~NewSoundCommand() override;

  void Install(CommandTable& commands);
  // The command: a dialog already open comes forward instead.
  void Run();

  // The dialog open now, or null.
  NewSoundDialog* Dialog() const { return dialog_.data(); }

  // chvtool beside the program: found from the program's own path, never from PATH.
  static QString DefaultChvtool();
  void SetChvtool(QString path) { chvtool_ = std::move(path); }
  // The file dialog that picks a recording (tests choose without one).
  void SetChooser(std::function<QString(QWidget*)> choose) { choose_ = std::move(choose); }

 private:
  QString Choose(QWidget* parent);

  SDIDecFrame& frame_;
  SearchPathSoundFiles& sounds_;
  WaveOut& output_;
  const TSettings& settings_;
  std::function<void(int)> showTopic_;
  QString chvtool_;
  std::function<QString(QWidget*)> choose_;
  QString lastFolder_;  // where the last recording was chosen
  QPointer<NewSoundDialog> dialog_;
};

}  // namespace chv

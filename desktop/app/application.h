#pragma once
// The application object: lives for the whole run, owns the main window, the command table,
// context help and the settings store. Start-up (Start) builds the window, reads the default
// settings file and posts the start-up requests; CanClose is the one way out: every way of
// closing the window (Exit, the close button, Ctrl+Q, Alt+F4, a stop signal, the session
// ending) stops the sound, writes every setting and closes the help viewer if it was used.
// Meanwhile the settings are also saved a few seconds after each change and when the sound
// stops (SettingsKeeper), so a display or session that goes away without closing the program
// loses little.
#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <memory>

#include "control/commands.h"
#include "desktop/app/sound_adding.h"
#include "desktop/kit/qt_messages.h"
#include "desktop/panel/main_panel.h"
#include "desktop/windows/help_viewer.h"
#include "engine/random.h"
#include "platform/clock/clock.h"
#include "platform/files/sound_files.h"
#include "platform/ini/profile_files.h"
#include "platform/ini/profile_store.h"
#include "settings/settings_io.h"

namespace chv {

class DesktopIntegration;
class LayersWindow;
class NewSoundCommand;
class SDIDecFrame;
class SoundFolderWatcher;
class SettingsKeeper;
class PreferencesHost;
class SettingsCommands;

class Susurra final : public QObject, public SettingsApp {
  Q_OBJECT
 public:
  // settings: the record the whole program reads and changes; profileFiles: where settings
  // files live (the user's, or a test's folder); the sounds are listed and loaded from
  // soundSearchPath; settings, waveOut and saverProbe outlive the object. bus: where the media
  // player interface is offered (the session bus; tests: their own).
  Susurra(TSettings& settings, std::unique_ptr<ProfileFiles> profileFiles,
          std::vector<std::string> soundSearchPath, WaveOut& waveOut, SaverProbe& saverProbe,
          QDBusConnection bus = QDBusConnection(QString()));
  ~Susurra() override;

  // InitMainWindow and the frame's set-up: the window with its panel, the settings read from
  // DefaultSettingsFile (the name that closing writes, so that another spelling of it beside
  // it is never read instead) and applied, the start-up requests posted. Then shows the window.
  // False when a stop signal closed the program meanwhile (while a box of the start-up was
  // open): the main loop is then not to run.
  bool Start();
  bool CanClose();
  // Closes the program for a stop signal (SIGTERM at logout, SIGINT, SIGHUP), as CanClose
  // does, except that nobody may be there to answer a box: from now on every box the program
  // would show, such as a failed settings write, is reported on standard error instead.
  void CloseForStopSignal();

  SDIDecFrame* MainWindow() const { return frame_.get(); }
  CommandTable& Commands() { return commands_; }
  ContextHelp& Help() { return help_; }
  HelpViewer& Viewer() { return viewer_; }
  // The layers window once Options > Sound Layers has opened it; null before.
  LayersWindow* Layers() const { return layers_; }
  DesktopIntegration& Desktop() { return *desktop_; }
  // File > New Sound from Recording.
  NewSoundCommand& NewSound() { return *newSound_; }
  // Saves the settings while the program runs (settings_keeper.h).
  SettingsKeeper& Keeper() { return *keeper_; }
  // What the Preferences sheet is given of the program.
  PreferencesHost& Preferences();

  // Brings the window forward for a later copy of the program: restored if minimised, and a
  // dialog it has open on top of it.
  void ComeForward();

  // Adds the sound file at path to the user's sounds and chooses it in the list (as
  // SoundAdding says), after bringing the window forward: for chirrava FILE.chv, given before
  // Start() (it is then added during the start-up, before the sound it starts plays), or
  // sent by a later copy.
  void OpenSoundFile(const std::string& path);
  SoundAdding& Adding() { return *adding_; }

  // SettingsApp.
  ProfileStore& Profile() override { return store_; }
  MessageBoxes& TaskBoxes() override { return taskBoxes_; }
  void ApplySettings() override;
  // After the saves the keeper has under way, and before the ones it queues next.
  bool WriteOwnFile(const TSettings& settings) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void InstallCommands();
  void AddSound(const std::string& path);
  void EnterHelpMode();
  void LeaveHelpMode();

  TSettings& settings_;
  std::unique_ptr<ProfileFiles> profileFiles_;
  ProfileStore store_;
  QtMessageBoxes taskBoxes_;
  SearchPathSoundFiles soundFiles_;
  SystemClock clock_;
  Random random_;  // the program's one generator: the synthesis and the scheduler draw from it
  BufferAllocator allocator_;
  PanelServices services_;
  HelpViewer viewer_;
  ContextHelp help_;
  CommandTable commands_;
  std::unique_ptr<SDIDecFrame> frame_;
  // The settings-file dialogs' data lives here for the whole run.
  std::unique_ptr<SettingsCommands> settingsCommands_;
  std::unique_ptr<DesktopIntegration> desktop_;  // after frame_: it hooks into the frame
  std::unique_ptr<NewSoundCommand> newSound_;    // after frame_: its dialog plays on its output
  std::unique_ptr<SettingsKeeper> keeper_;       // last: it asks the panel and writes the files
  LayersWindow* layers_ = nullptr;               // the frame's child
  std::unique_ptr<SoundAdding> adding_;
  std::vector<std::string> soundsToAdd_;  // given before the start-up has added them
  SoundFolderWatcher* soundFolders_ = nullptr;  // from the start-up on; a child of this object
  bool helpCursorShown_ = false;
  bool starting_ = false;  // inside Start(), before the main loop runs
  bool started_ = false;   // past the start-up's reading of the settings and adding of sounds
  bool closed_ = false;
};

}  // namespace chv

#pragma once
// New Sound from Recording: a recording of the user's own made into a sound, listened to,
// named and saved in the user's sound folder.
//
// The import runs as a child process (ImportRun), so the dialog answers at once while it
// runs; what it found the recording to be (a texture or events) is shown and can be changed,
// which builds the sound again as that. A bar shows how far it has got once it has taken half
// a second, with a button that stops it. The built sound is kept in memory: Play plays it
// through the program's own live output, with an engine of the dialog's own at the user's
// Volume and Tempo. The output has one device, so Play first stops the main sound (and says
// so), and a start of the main sound (a button, the timer, the media keys) ends the listening
// first. Closing the dialog, however it closes, stops both the listening (with the output's
// own fade) and a build under way. Save checks the name (control/new_sound.h), asks before it
// replaces a sound of the user's or hides an installed one, and writes the file whole
// (platform/files/replacement_file.h) into the user's sound folder, made if missing.
#include <QDialog>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/kit/qt_messages.h"
#include "desktop/newsound/import_run.h"
#include "engine/sound_engine.h"
#include "platform/clock/clock.h"
#include "platform/files/memory_sound_files.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace chv {

// What the dialog is given of the program.
struct NewSoundHost {
  QString chvtool;                      // the program that imports
  WaveOut& output;                      // the program's live output, to listen through
  const TSettings& settings;            // Volume and Tempo to listen at
  std::vector<std::string> searchPath;  // the sound folders, in the order sounds are found
  std::string userFolder;               // where the sound is saved; "" when there is none
  // The file dialog that picks a recording: its path, or "" when the user cancelled.
  std::function<QString(QWidget* parent)> chooseRecording;
  // The main sound: whether it plays, stopping it as the Stop button does, and a function its
  // next start calls first (set with one, cleared with an empty one).
  std::function<bool()> mainPlaying;
  std::function<void()> stopMain;
  std::function<void(std::function<void()>)> beforeMainPlays;
  // Opens the dialog's help topic (its Help button; F1 finds the topic on the window).
  std::function<void()> showHelp;
};

class NewSoundDialog final : public QDialog, private EngineObserver {
  Q_OBJECT
 public:
  static constexpr int kProgressDelayMs = 500;  // a build shorter than this shows no bar

  explicit NewSoundDialog(NewSoundHost host, QWidget* parent = nullptr);
  ~NewSoundDialog() override;

  // Builds the sound of the recording at path, of the kind found (a kind chosen in the
  // dialog for an earlier recording no longer holds).
  void Import(const QString& path);

  // The dialog's title, also that of the boxes it opens.
  static QString Caption();

  bool Building() const { return run_->Running(); }
  const ImportRun& Builder() const { return *run_; }
  // Whether a sound is built and can be listened to and saved.
  bool Built() const { return !sound_.empty(); }
  bool Listening() const { return engine_->Playing(); }
  // The name the sound was saved under, once the dialog was accepted.
  const std::string& SavedName() const { return savedName_; }
  // The folder the builds are made in, for as long as the dialog lives.
  QString WorkFolder() const { return work_.path(); }

  QLabel* RecordingText = nullptr;
  QPushButton* ChooseButton = nullptr;
  QRadioButton* TextureButton = nullptr;
  QRadioButton* EventsButton = nullptr;
  QLabel* FoundText = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QPushButton* StopBuildButton = nullptr;
  QLabel* StatusText = nullptr;
  QPushButton* PlayButton = nullptr;
  QPushButton* StopButton = nullptr;
  QLabel* ListenText = nullptr;
  QLineEdit* NameEdit = nullptr;
  QLabel* NameText = nullptr;
  QPushButton* SaveButton = nullptr;
  QPushButton* CloseButton = nullptr;
  QPushButton* HelpButton = nullptr;

 signals:
  // A build has ended: built, failed or stopped.
  void BuildEnded();

 public slots:
  void done(int result) override;

 protected:
  bool event(QEvent* event) override;

 private:
  void StartBuild();
  void BuildFinished(ImportRun::Outcome outcome, const QString& why);
  void Listen();
  void StopListening();
  void Save();
  // Asks question with a button that goes ahead (labelled yes) and Cancel; true for the first.
  bool Ask(const QString& question, const QString& yes);
  void ShowNameProblem();
  void UpdateControls();
  // Stops the listening and the build, and gives the main sound its output back for good.
  void Finish();

  // EngineObserver: the listening engine's reports.
  void Started() override { UpdateControls(); }
  void StartFailed(StartFailure) override { UpdateControls(); }
  void Stopped() override { UpdateControls(); }
  void DeviceLost() override { UpdateControls(); }

  NewSoundHost host_;
  QTemporaryDir work_;  // private to the user; gone with the dialog
  ImportRun* run_;
  QButtonGroup* kinds_;
  QTimer progressDelay_;
  QString recording_;
  QString kind_;  // the kind to build as; empty: the one found
  int builds_ = 0;
  QString built_;  // the file of the build under way
  QString madeText_;
  std::vector<uint8_t> sound_;

  // Listening: an engine of the dialog's own over the built sound's bytes.
  QtMessagePoster poster_{this};
  QtMessageBoxes boxes_{this};
  MemorySoundFiles files_;
  SystemClock clock_;
  Random random_;
  BufferAllocator allocator_;
  std::unique_ptr<SoundEngine> engine_;
  bool finished_ = false;
  bool restarting_ = false;  // a build is being stopped for the next one

  std::string savedName_;
};

}  // namespace chv

/*
 * Turns a recording into a sound the user can hear, name and save, all on one dialog. Import or a
 * click on a kind leads to StartBuild, which drops the previous result and starts a child run; the
 * run's signals fill the labels and end in BuildFinished, which checks the file and keeps its
 * bytes in sound_. A non-empty sound_ is what lets Listen and Save go ahead. Listen plays a copy
 * of those bytes held in files_ through the dialog's own engine, and Save writes sound_ to the
 * user's folder. Finish undoes all that is under way and runs once, from done() or the destructor.
 */
#include "desktop/newsound/new_sound_dialog.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "control/commands.h"
#include "control/new_sound.h"
#include "desktop/kit/help_topic.h"
#include "desktop/kit/translation.h"
#include "engine/sound_check.h"
#include "platform/files/replacement_file.h"
#include "platform/files/sound_files.h"

namespace chv {

namespace {

// The name the built sound is loaded by for listening; it is never a file.
constexpr const char* kListenName = "new sound";
// Button ids in kinds_; the idClicked handler turns them back into the kind strings that chvtool
// is given.
constexpr int kTextureId = 0;
constexpr int kEventsId = 1;

// A text this dialog has already translated, handed to the message boxes as it is.
UiText Shown(const QString& text) {
  return UiText::Verbatim(text.toStdString());
}

// The stages chvtool's --progress names, in words of the user's language; one it does not
// name here is shown as chvtool wrote it.
constexpr const char* kImportStages[] = {
    QT_TRANSLATE_NOOP("chv::NewSoundDialog", "reading"),
    QT_TRANSLATE_NOOP("chv::NewSoundDialog", "measuring"),
    QT_TRANSLATE_NOOP("chv::NewSoundDialog", "measured"),
    QT_TRANSLATE_NOOP("chv::NewSoundDialog", "building"),
    QT_TRANSLATE_NOOP("chv::NewSoundDialog", "making it as loud as the others"),
    QT_TRANSLATE_NOOP("chv::NewSoundDialog", "done"),
};

QString StageText(const QString& stage) {
  for (const char* known : kImportStages)
    if (stage == QLatin1String(known))
      return QCoreApplication::translate("chv::NewSoundDialog", known);
  return stage;
}

QString Text(const std::string& s) {
  return QString::fromStdString(s);
}

// For "/home/me/sounds/rain.chv" this gives "/home/me/sounds"; the questions about name clashes
// show it.
QString Folder(const std::string& path) {
  return QFileInfo(QString::fromStdString(path)).absolutePath();
}

QLabel* Wrapping(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

// run_ is built from host_.chvtool, not from the parameter, which has been moved from by then.
// This relies on host_ being declared before run_ in the class, since members are initialised in
// that order.
NewSoundDialog::NewSoundDialog(NewSoundHost host, QWidget* parent)
    : QDialog(parent),
      host_(std::move(host)),
      run_(new ImportRun(host_.chvtool, this)),
      kinds_(new QButtonGroup(this)) {
  setWindowTitle(Caption());
  setObjectName(QStringLiteral("NewSound"));
  work_.setAutoRemove(true);

  auto* grid = new QGridLayout;
  int row = 0;
  // Puts a caption in column 0 of the current row without moving on; the row advances with the
  // row++ of the last item placed in it. So a caption has to be added before that item.
  auto caption = [this, grid, &row](const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, this);
    if (buddy) label->setBuddy(buddy);
    grid->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
  };

  RecordingText = new QLabel(this);
  // Plain text, so that a file name that happens to contain markup is shown as it is spelled.
  RecordingText->setTextFormat(Qt::PlainText);
  ChooseButton = new QPushButton(tr("C&hoose..."), this);
  ChooseButton->setAccessibleDescription(tr("Chooses another recording."));
  caption(tr("Recording:"), nullptr);
  grid->addWidget(RecordingText, row, 1);
  grid->addWidget(ChooseButton, row++, 2);

  TextureButton = new QRadioButton(tr("&Texture"), this);
  TextureButton->setToolTip(tr("Steady, without pauses: rain, a stream, wind, a fan."));
  EventsButton = new QRadioButton(tr("&Events"), this);
  EventsButton->setToolTip(tr("Calls with quieter gaps between them: birds, frogs, a clock."));
  kinds_->addButton(TextureButton, kTextureId);
  kinds_->addButton(EventsButton, kEventsId);
  auto* kindRow = new QHBoxLayout;
  kindRow->addWidget(TextureButton);
  kindRow->addWidget(EventsButton);
  kindRow->addStretch();
  caption(tr("Kind:"), nullptr);
  grid->addLayout(kindRow, row++, 1, 1, 2);
  FoundText = Wrapping(this);
  grid->addWidget(FoundText, row++, 1, 1, 2);

  ProgressBar = new QProgressBar(this);
  ProgressBar->setRange(0, 100);
  ProgressBar->setAccessibleName(tr("Building the sound"));
  StopBuildButton = new QPushButton(tr("Stop &Building"), this);
  // The row keeps its place while hidden, so the dialog does not jump when it shows.
  for (QWidget* w : {static_cast<QWidget*>(ProgressBar), static_cast<QWidget*>(StopBuildButton)}) {
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
    w->hide();
  }
  grid->addWidget(ProgressBar, row, 1);
  grid->addWidget(StopBuildButton, row++, 2);
  StatusText = Wrapping(this);
  StatusText->setAccessibleName(tr("Status"));
  grid->addWidget(StatusText, row++, 1, 1, 2);

  PlayButton = new QPushButton(tr("&Play"), this);
  PlayButton->setAccessibleDescription(tr("Plays the new sound."));
  StopButton = new QPushButton(tr("St&op"), this);
  StopButton->setAccessibleDescription(tr("Stops playing the new sound."));
  ListenText = Wrapping(this);
  ListenText->setText(tr("Playing it stops the main sound."));
  auto* listenRow = new QHBoxLayout;
  listenRow->addWidget(PlayButton);
  listenRow->addWidget(StopButton);
  listenRow->addWidget(ListenText, 1);
  caption(tr("Listen:"), nullptr);
  grid->addLayout(listenRow, row++, 1, 1, 2);

  NameEdit = new QLineEdit(this);
  NameEdit->setAccessibleDescription(
      tr("The sound's name in the list: at most 39 characters, no / or \\."));
  caption(tr("&Name:"), NameEdit);
  grid->addWidget(NameEdit, row++, 1, 1, 2);
  NameText = Wrapping(this);
  grid->addWidget(NameText, row++, 1, 1, 2);
  grid->setColumnStretch(1, 1);
  grid->setColumnMinimumWidth(1, fontMetrics().averageCharWidth() * 40);

  auto* buttons = new QDialogButtonBox(this);
  SaveButton = buttons->addButton(tr("&Save"), QDialogButtonBox::AcceptRole);
  SaveButton->setAccessibleDescription(
      tr("Saves the sound in your sound folder and chooses it in the sound list."));
  CloseButton = buttons->addButton(QDialogButtonBox::Close);
  HelpButton = buttons->addButton(QDialogButtonBox::Help);
  connect(buttons, &QDialogButtonBox::helpRequested, this, [this] {
    if (host_.showHelp) host_.showHelp();
  });
  SetHelpTopic(*this, CM_NEWSOUND);
  SaveButton->setDefault(true);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons);

  // The engine is given references to members of this dialog and to the dialog as its observer.
  // engine_ is declared after those members, so it is destroyed before them; keep that order.
  engine_ = std::make_unique<SoundEngine>(EngineDeps{host_.output, poster_, files_, clock_, random_,
                                                     *this, boxes_, allocator_, host_.settings});
  // The function captures this, so it must not outlive the dialog: Finish replaces it with an
  // empty one.
  host_.beforeMainPlays([this] {
    if (!Listening()) return;
    StopListening();
    ListenText->setText(tr("Playing stopped: the main sound started."));
  });

  progressDelay_.setSingleShot(true);
  progressDelay_.setInterval(kProgressDelayMs);
  connect(&progressDelay_, &QTimer::timeout, this, [this] {
    // The run may already be over when the timer fires, because StartBuild starts the timer after
    // run_->Start, whatever came of that call. The bar then stays hidden.
    if (!Building()) return;
    ProgressBar->show();
    StopBuildButton->show();
  });
  connect(run_, &ImportRun::Progress, this, [this](double done, const QString& stage) {
    // done is a fraction of the whole, cut down to a whole percentage: 0.375 shows as 37, and 100
    // is reached only when done is 1.
    ProgressBar->setValue(static_cast<int>(done * 100));
    StatusText->setText(tr("Building the sound: %1...").arg(StageText(stage)));
  });
  connect(run_, &ImportRun::Found, this, [this](const QString& kind, const QString& why) {
    const bool events = kind == QLatin1String("events");
    FoundText->setText(
        (events ? tr("Taken for events: %1.") : tr("Taken for a texture: %1.")).arg(why));
    // Only marks the kind that was found. setChecked does not raise idClicked, so this starts no
    // second build, and kind_ stays empty. When the user chose the kind, the buttons are left as
    // they are.
    if (kind_.isEmpty()) (events ? EventsButton : TextureButton)->setChecked(true);
  });
  connect(run_, &ImportRun::Made, this,
          [this](const QString& kind, int samples, int rate, double callsPerMinute) {
            // In the user's own way of writing numbers, as the texts are in their language.
            const QLocale locale;
            // Kept aside rather than shown at once: BuildFinished shows it only after the file has
            // been read back and found playable.
            madeText_ = kind == QLatin1String("events")
                            ? tr("Built as events: %1 calls at %2 Hz, about %3 a minute.")
                                  .arg(samples)
                                  .arg(locale.toString(rate))
                                  .arg(qRound(callsPerMinute))
                            : tr("Built as a texture: %1 stretches at %2 Hz.")
                                  .arg(samples)
                                  .arg(locale.toString(rate));
          });
  connect(run_, &ImportRun::Finished, this, &NewSoundDialog::BuildFinished);
  connect(kinds_, &QButtonGroup::idClicked, this, [this](int id) {
    const QString kind = id == kEventsId ? QStringLiteral("events") : QStringLiteral("texture");
    // idClicked also comes for a button that is already checked, so a click on the kind already
    // chosen must not throw away its build. Without a recording there is nothing to build.
    if (kind == kind_ || recording_.isEmpty()) return;
    kind_ = kind;
    StartBuild();
  });
  connect(ChooseButton, &QPushButton::clicked, this, [this] {
    const QString path = host_.chooseRecording ? host_.chooseRecording(this) : QString();
    if (!path.isEmpty()) Import(path);
  });
  // Cancel raises Finished(Cancelled) before it returns. Here restarting_ is false, so
  // BuildFinished hides the bar and tells the user that building was stopped.
  connect(StopBuildButton, &QPushButton::clicked, run_, &ImportRun::Cancel);
  connect(PlayButton, &QPushButton::clicked, this, &NewSoundDialog::Listen);
  connect(StopButton, &QPushButton::clicked, this, &NewSoundDialog::StopListening);
  connect(NameEdit, &QLineEdit::textChanged, this, [this] {
    // The order matters: UpdateControls reads from NameText whether the name has a problem, so
    // that label has to be brought up to date first.
    ShowNameProblem();
    UpdateControls();
  });
  connect(SaveButton, &QPushButton::clicked, this, &NewSoundDialog::Save);
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
  UpdateControls();
}

QString NewSoundDialog::Caption() {
  return tr("New Sound from Recording");
}

// Covers a dialog destroyed without going through done(). It has to happen here, while the members
// still exist: run_ and the widgets are children, deleted later by the base class, and cancelling
// a run calls back into BuildFinished, which uses both.
NewSoundDialog::~NewSoundDialog() {
  Finish();
}

void NewSoundDialog::Import(const QString& path) {
  recording_ = QFileInfo(path).absoluteFilePath();
  // An empty kind lets chvtool decide. The name set below is only a suggestion drawn from the
  // recording's path, and setting it replaces what the user typed for an earlier one.
  kind_.clear();
  RecordingText->setText(QFileInfo(path).fileName());
  RecordingText->setToolTip(recording_);
  FoundText->clear();
  NameEdit->setText(Text(SoundNameForRecording(recording_.toStdString())));
  StartBuild();
}

void NewSoundDialog::StartBuild() {
  // What was built of another recording or kind is not this sound.
  restarting_ = true;
  // The Finished(Cancelled) this raises arrives during the call. restarting_ makes BuildFinished
  // ignore it, so a restart neither shows the "stopped" text nor emits BuildEnded.
  run_->Cancel();
  restarting_ = false;
  StopListening();
  // Listen loads a sound only when the engine has none, so without this it would go on playing the
  // previous build.
  engine_->freedat();
  // From here Built() is false, which keeps Play and Save off until a new build has passed its
  // checks.
  sound_.clear();
  madeText_.clear();
  ProgressBar->setValue(0);
  if (!QFileInfo(host_.chvtool).isExecutable()) {
    StatusText->setText(tr("Making a sound needs chvtool, which is not installed beside Chirrava "
                           "(%1). In Debian it is the package chvtool.")
                            .arg(host_.chvtool));
    UpdateControls();
    // No run was started, so no Finished will come; whoever waits for BuildEnded is told here
    // instead.
    emit BuildEnded();
    return;
  }
  // A fresh name for each build (build-1.chv, then build-2.chv), because a cancelled child is not
  // waited for and might still have its own file open when the next one starts.
  built_ = work_.filePath(QStringLiteral("build-%1.chv").arg(++builds_));
  StatusText->setText(tr("Building the sound..."));
  run_->Start(recording_.toStdString(), built_.toStdString(), kind_.toStdString());
  progressDelay_.start();
  UpdateControls();
}

// Each way out of the switch other than a passed check leaves sound_ empty, as StartBuild made it,
// so a failed or stopped build cannot be played or saved.
void NewSoundDialog::BuildFinished(ImportRun::Outcome outcome, const QString& why) {
  if (restarting_) return;  // the next build is about to start
  progressDelay_.stop();
  ProgressBar->hide();
  StopBuildButton->hide();
  switch (outcome) {
    case ImportRun::Outcome::Built: {
      std::vector<uint8_t> bytes;
      UiText error;
      if (!ReadWholeFile(built_.toStdString(), kMaxSoundFileBytes, bytes, &error)) {
        StatusText->setText(tr("The sound could not be read back: %1").arg(Tr(error)));
        break;
      }
      // Judged as the player will judge it once it is saved.
      MemorySoundFiles check(std::string(kListenName) + ".chv", bytes);
      if (const SoundVerdict verdict = ExamineSound(check, kListenName); !verdict.Usable()) {
        StatusText->setText(tr("The sound made cannot be played: %1 (%2)")
                                .arg(Tr(verdict.text), Tr(verdict.reason)));
        break;
      }
      // Two copies are kept on purpose: sound_ is what Save writes and what Built() tests, the one
      // in files_ is what the engine loads. The entry carries ".chv", while initdat is given the
      // name without it.
      sound_ = std::move(bytes);
      files_.Files()[std::string(kListenName) + ".chv"] = sound_;
      QFile::remove(built_);  // kept in memory from here on
      StatusText->setText(madeText_.isEmpty() ? tr("Built.") : madeText_);
      break;
    }
    case ImportRun::Outcome::Failed:
      StatusText->setText(tr("The sound could not be made. %1").arg(why));
      break;
    case ImportRun::Outcome::Cancelled:
      StatusText->setText(
          tr("Building was stopped. Choose a kind or another recording to build it again."));
      break;
  }
  UpdateControls();
  emit BuildEnded();
}

void NewSoundDialog::Listen() {
  if (!Built() || Listening()) return;
  // The main sound has to let go of the single output device before the dialog's engine starts.
  if (host_.mainPlaying && host_.mainPlaying()) {
    host_.stopMain();
    ListenText->setText(tr("The main sound was stopped so that you can listen."));
  }
  // Loads on the first Play after a build; later ones use what is loaded. If loading fails,
  // nothing is played.
  if (!engine_->Loaded() && !engine_->initdat(kListenName)) return;
  engine_->bnplay();
  UpdateControls();
}

void NewSoundDialog::StopListening() {
  // Does nothing when the engine is silent, so callers need not check first.
  if (engine_ && engine_->Playing()) engine_->bnstop();
}

void NewSoundDialog::ShowNameProblem() {
  NameText->setText(Tr(SoundNameProblem(NameEdit->text().trimmed().toUtf8().toStdString())));
}

void NewSoundDialog::UpdateControls() {
  const bool building = run_->Running();
  const bool built = Built();
  const bool listening = engine_ && engine_->Playing();
  // NameText doubles as the verdict on the name: empty means no problem was found. An empty name
  // is ruled out separately.
  const bool named = NameText->text().isEmpty() && !NameEdit->text().trimmed().isEmpty();
  PlayButton->setEnabled(built && !listening);
  StopButton->setEnabled(listening);
  SaveButton->setEnabled(built && !building && named && !host_.userFolder.empty());
  TextureButton->setEnabled(!recording_.isEmpty());
  EventsButton->setEnabled(!recording_.isEmpty());
}

bool NewSoundDialog::Ask(const QString& question, const QString& yes) {
  QMessageBox box(QMessageBox::Question, Caption(), question, QMessageBox::NoButton, this);
  box.setObjectName(QStringLiteral("NameClash"));
  QPushButton* go = box.addButton(yes, QMessageBox::AcceptRole);
  // Cancel is the default, so Enter pressed without reading replaces nothing. Escape or closing
  // the box also counts as no, since only a click on go gives true.
  box.setDefaultButton(box.addButton(QMessageBox::Cancel));
  box.exec();
  return box.clickedButton() == go;
}

void NewSoundDialog::Save() {
  if (!Built() || Building()) return;
  const std::string name = NameEdit->text().trimmed().toUtf8().toStdString();
  // Checked again at the moment of saving, so that the path below is never built from a name
  // SoundNameProblem objects to.
  if (const UiText problem = SoundNameProblem(name); !problem.Empty()) {
    NameText->setText(Tr(problem));
    return;
  }
  if (host_.userFolder.empty()) {
    boxes_.Show(Shown(tr("There is no folder for your sounds (HOME is not set): the sound was "
                         "not saved.")),
                Shown(Caption()), MessageIcon::Warning);
    return;
  }
  std::string target = host_.userFolder + "/" + name + ".chv";
  const SoundClash clash = FindSoundClash(host_.searchPath, host_.userFolder, name);
  // Quotation marks are the language's own.
  const QString quoted = tr("\u201C%1\u201D", "a sound's name quoted in a sentence").arg(Text(name));
  switch (clash.kind) {
    case SoundClash::Kind::None:
      break;
    case SoundClash::Kind::Replaces:
      if (!Ask(tr("Your sounds already have one named %1.\nReplace it with the new "
                  "sound?")
                   .arg(quoted),
               tr("&Replace")))
        return;
      target = clash.path;  // under the name it has, so that no second file shadows it
      break;
    case SoundClash::Kind::Hides:
      if (!Ask(tr("Chirrava has a sound named %1 (in %2).\nYours will be listed and "
                  "played instead of it.")
                   .arg(quoted, Folder(clash.path)),
               tr("&Save")))
        return;
      break;
    case SoundClash::Kind::Hidden:
      boxes_.Show(Shown(tr("A sound named %1 in %2 comes before your own sounds: yours "
                           "would never be played.\nChoose another name.")
                            .arg(quoted, Folder(clash.path))),
                  Shown(Caption()), MessageIcon::Information);
      return;
  }

  std::error_code ec;
  // With ec this reports failure instead of throwing, and a folder that already exists is no
  // error.
  std::filesystem::create_directories(host_.userFolder, ec);
  UiText error;
  if (ec) {
    error = PathAndReason(host_.userFolder, UiText::Verbatim(ec.message()));
  } else {
    // Synced: a saved sound survives a power cut, and a failure leaves the old one whole.
    ReplacementFile out;
    // An empty error is the only sign of success after this block. Commit is reached only when
    // every byte was written; a short write skips it.
    if (out.Open(target, error)) {
      if (std::fwrite(sound_.data(), 1, sound_.size(), out.Stream()) != sound_.size())
        error = PathAndReason(target, OsReason(errno));
      else
        out.Commit(error);
    }
  }
  if (!error.Empty()) {
    boxes_.Show(Shown(tr("The sound was not saved.\n%1").arg(Tr(error))), Shown(Caption()),
                MessageIcon::Warning);
    return;
  }
  // Set before accept(), which goes through done() and raises the dialog's signals, so that a
  // handler can already read SavedName().
  savedName_ = name;
  accept();
}

void NewSoundDialog::Finish() {
  if (finished_) return;
  finished_ = true;
  // Cleared first, so that no later start of the main sound calls into a closed dialog. finished_
  // is never reset, so a dialog that was closed is not meant to be used again.
  host_.beforeMainPlays({});
  progressDelay_.stop();
  run_->Cancel();
  StopListening();
  engine_->freedat();
}

void NewSoundDialog::done(int result) {
  // Accepting, rejecting and closing the window all pass through here; things are stopped before
  // the base class hides the dialog and reports its result.
  Finish();
  QDialog::done(result);
}

bool NewSoundDialog::event(QEvent* event) {
  if (event->type() == MessageEvent::kType) {
    // Messages posted through poster_ arrive as events of this dialog and are handed back to the
    // engine; the type test above is what makes the cast valid.
    engine_->HandleMessage(static_cast<MessageEvent*>(event)->message);
    return true;
  }
  const bool handled = QDialog::event(event);
  // A text that wraps onto more lines than it had asks for a new layout, which a window does
  // not grow for by itself: it would be cut off at the bottom.
  if (event->type() == QEvent::LayoutRequest && layout() && layout()->hasHeightForWidth()) {
    // Only grows the window: at height 400, a wanted 420 resizes it to 420, while a wanted 380
    // leaves it, so a size the user enlarged is kept.
    const int wanted = layout()->totalHeightForWidth(width());
    if (wanted > height()) resize(width(), wanted);
  }
  return handled;
}

}  // namespace chv

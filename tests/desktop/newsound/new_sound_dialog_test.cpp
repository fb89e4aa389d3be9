// File > New Sound from Recording as the user works it, on the offscreen platform with the
// offline device as the program's output and the real chvtool building from recordings of the
// importer's test set: the sound is built, listened to, named, saved in the user's sound
// folder and chosen in the list; a build stopped midway, or a dialog closed while it builds,
// leaves nothing; a name that is taken asks first.
#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>

#include "control/commands.h"
#include "desktop/app/application.h"
#include "desktop/newsound/new_sound_dialog.h"
#include "desktop/panel/latching_button.h"
#include "desktop/panel/main_panel.h"
#include "desktop/panel/sound_list_model.h"
#include "desktop/windows/help_viewer.h"
#include "desktop/windows/main_window.h"
#include "desktop/windows/new_sound_command.h"
#include "platform/files/memory_sound_files.h"
#include "platform/wave/offline/offline_wave_out.h"
#include "settings/settings.h"
#include "tests/desktop/event_loop.h"
#include "tests/tools/importer/test_recordings.h"

namespace chv::test {
namespace {

namespace fs = std::filesystem;

class NoSaver final : public SaverProbe {
 public:
  bool IsSaverRunning() override { return false; }
};

// What the device plays: the loudest sample heard.
class PeakSink final : public FrameSink {
 public:
  void WriteFrames(const int16_t* stereo, uint32_t frames) override {
    for (uint32_t i = 0; i < 2 * frames; ++i) peak = std::max(peak, std::abs(int{stereo[i]}));
  }
  int peak = 0;
};

std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> FilesIn(const QString& folder) {
  std::vector<std::string> names;
  for (const QString& n : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                 QDir::NoDotAndDotDot | QDir::System))
    names.push_back(n.toStdString());
  return names;
}

// Answers the message boxes that open while it lives: the name-clash question with the
// button it is told to press (Cancel when told nothing), any other box with OK. Keeps every
// box's text.
class BoxAnswers {
 public:
  BoxAnswers() {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      texts.push_back(box->text().toStdString());
      if (box->objectName() == QLatin1String("NameClash")) {
        for (QAbstractButton* b : box->buttons())
          if (b->text() == QString::fromStdString(press.empty() ? "Cancel" : press)) {
            b->click();
            return;
          }
      }
      box->accept();
    });
    timer_.start();
  }
  std::string press;
  std::vector<std::string> texts;

 private:
  QTimer timer_;
};

// The program with the user's data folder of the test's own (its sound folder not made yet)
// first on the search path, then the shipped sounds; New Sound from Recording picks the
// recording the test names and runs the chvtool of the build.
class NewSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    userFolder = home.filePath(QStringLiteral("data/chirrava/sounds")).toStdString();
    recording = home.filePath(QStringLiteral("garden calls.wav")).toStdString();
    std::string error;
    ASSERT_TRUE(testset::Write(testset::Calls(8, 1), recording, testset::Format::Wav16, error))
        << error;
    device.SetFrameSink(&sink);
    app = std::make_unique<Susurra>(
        settings, std::make_unique<PosixProfileFiles>(home.path().toStdString()),
        std::vector<std::string>{userFolder, CHIRRAVA_SOUNDS_BUILD_DIR}, device, saver);
    app->NewSound().SetChvtool(QStringLiteral(CHIRRAVA_CHVTOOL));
    app->NewSound().SetChooser([this](QWidget*) { return QString::fromStdString(recording); });
    app->Start();
    frame = app->MainWindow();
    panel = frame->Panel();
    RunUntilIdle();
  }
  void TearDown() override { qunsetenv("XDG_DATA_HOME"); }

  // The command as the menu gives it; the dialog it opens.
  NewSoundDialog* Open() {
    app->Commands().Dispatch(CM_NEWSOUND, CommandTable::Source::Menu);
    return app->NewSound().Dialog();
  }
  static bool Built(NewSoundDialog* d) {
    return RunUntil([d] { return !d->Building(); }, 30000) && d->Built();
  }
  // Plays what is queued for a while, as time passing would, with every finish answered.
  void Play(uint32_t frames) {
    for (uint32_t played = 0; played < frames;) {
      const uint32_t n = device.Advance(frames - played);
      QCoreApplication::processEvents();
      if (n == 0) break;
      played += n;
    }
  }
  bool MainPlaying() const { return panel->Engine().Engine().Playing(); }

  QTemporaryDir home;
  std::string userFolder;
  std::string recording;
  TSettings settings;
  BoxAnswers boxes;
  PeakSink sink;
  OfflineWaveOut device;
  NoSaver saver;
  std::unique_ptr<Susurra> app;
  SDIDecFrame* frame = nullptr;
  TAppDialog* panel = nullptr;
};

TEST_F(NewSoundTest, BuildsListensNamesSavesAndChoosesTheSound) {
  QTest::mouseClick(panel->PlayButton, Qt::LeftButton);
  ASSERT_TRUE(MainPlaying());
  NewSoundDialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->RecordingText->text(), QStringLiteral("garden calls.wav"));
  EXPECT_EQ(dialog->NameEdit->text(), QStringLiteral("garden calls"));
  ASSERT_TRUE(Built(dialog)) << dialog->StatusText->text().toStdString();
  // Calls with quiet between them: taken for events, and built so.
  EXPECT_TRUE(dialog->EventsButton->isChecked());
  EXPECT_TRUE(dialog->FoundText->text().startsWith(QStringLiteral("Taken for events: ")))
      << dialog->FoundText->text().toStdString();
  EXPECT_TRUE(dialog->StatusText->text().startsWith(QStringLiteral("Built as events: ")))
      << dialog->StatusText->text().toStdString();
  EXPECT_TRUE(MainPlaying()) << "building leaves the main sound alone";
  // The texts that came after the dialog was shown wrap onto more lines: the dialog grew for
  // them, and none is cut off.
  RunUntilIdle();
  for (QLabel* text : {dialog->FoundText, dialog->StatusText, dialog->ListenText}) {
    SCOPED_TRACE(text->text().toStdString());
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));
  }

  // Listening stops the main sound (and says so), and plays the new one on the program's
  // output: heard, at the rate the dialog gives.
  QTest::mouseClick(dialog->PlayButton, Qt::LeftButton);
  EXPECT_FALSE(MainPlaying());
  EXPECT_TRUE(panel->StopButton->Latched());
  EXPECT_TRUE(dialog->Listening());
  EXPECT_TRUE(dialog->ListenText->text().contains(QStringLiteral("main sound was stopped")));
  EXPECT_TRUE(dialog->StatusText->text().contains(
      QLocale().toString(static_cast<int>(device.SampleRate())) + " Hz"));
  sink.peak = 0;
  Play(device.SampleRate() * 3);
  EXPECT_GT(sink.peak, 1000);
  EXPECT_FALSE(dialog->PlayButton->isEnabled());
  EXPECT_TRUE(dialog->StopButton->isEnabled());

  dialog->NameEdit->setText(QStringLiteral("  My Garden "));
  ASSERT_TRUE(dialog->SaveButton->isEnabled());
  const QString work = dialog->WorkFolder();
  QTest::mouseClick(dialog->SaveButton, Qt::LeftButton);
  RunUntilIdle();
  EXPECT_EQ(app->NewSound().Dialog(), nullptr);
  EXPECT_FALSE(device.IsOpen()) << "nothing plays on after the dialog";
  EXPECT_FALSE(QDir(work).exists());
  // Saved whole where the user's sounds are, and chosen in the list, which is not playing.
  const std::string saved = userFolder + "/My Garden.chv";
  ASSERT_TRUE(fs::exists(saved));
  MemorySoundFiles files("My Garden.chv", Bytes(saved));
  EXPECT_TRUE(ExamineSound(files, "My Garden").Usable());
  EXPECT_EQ(panel->SelectedSound(), "my garden");
  EXPECT_EQ(settings.Sound, "my garden");
  EXPECT_TRUE(panel->Engine().Engine().Loaded());
  // And it plays as any sound of the list: from the file saved, heard.
  QTest::mouseClick(panel->PlayButton, Qt::LeftButton);
  ASSERT_TRUE(MainPlaying());
  sink.peak = 0;
  Play(device.SampleRate() * 3);
  EXPECT_GT(sink.peak, 1000);
  EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
}

// The letter after & in text, lowered; 0 when it has none.
QChar Mnemonic(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] == u'&') {
      ++i;
      continue;
    }
    return text[i + 1].toLower();
  }
  return {};
}

// The whole way through with the keyboard alone: every control is reached by Tab (the kinds as one
// stop), each underlined letter is one control's, and the letters do what the buttons do; Return in
// the name saves. F1 anywhere in the dialog and its Help button open the dialog's own topic.
TEST_F(NewSoundTest, WorksFromTheKeyboardAloneWithItsOwnHelp) {
  NewSoundDialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  ASSERT_TRUE(Built(dialog)) << dialog->StatusText->text().toStdString();
  ASSERT_TRUE(dialog->EventsButton->isChecked());

  std::map<QChar, std::string> letters;
  for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
    const QChar m = Mnemonic(b->text());
    if (m.isNull()) continue;
    EXPECT_TRUE(letters.emplace(m, b->text().toStdString()).second)
        << b->text().toStdString() << " and " << letters[m] << " share Alt+" << m.toLatin1();
  }
  for (QLabel* l : dialog->findChildren<QLabel*>()) {
    const QChar m = Mnemonic(l->text());
    if (m.isNull()) continue;
    EXPECT_NE(l->buddy(), nullptr) << l->text().toStdString() << " underlines for nothing";
    EXPECT_TRUE(letters.emplace(m, l->text().toStdString()).second)
        << l->text().toStdString() << " and " << letters[m] << " share Alt+" << m.toLatin1();
  }

  std::set<QWidget*> reached;
  for (int i = 0; i < 40; ++i) {
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog,
                    Qt::Key_Tab);
    reached.insert(QApplication::focusWidget());
  }
  for (QWidget* w :
       std::initializer_list<QWidget*>{dialog->ChooseButton, dialog->PlayButton, dialog->NameEdit,
                                       dialog->SaveButton, dialog->CloseButton, dialog->HelpButton})
    EXPECT_TRUE(reached.count(w)) << w->metaObject()->className() << " "
                                  << (qobject_cast<QAbstractButton*>(w)
                                          ? qobject_cast<QAbstractButton*>(w)->text().toStdString()
                                          : std::string("the name"))
                                  << " is not reached by Tab";
  // The kinds are one stop, as radio buttons are; the arrows go between them.
  EXPECT_TRUE(reached.count(dialog->TextureButton) || reached.count(dialog->EventsButton));

  QTest::keyClick(dialog, Qt::Key_F1);
  EXPECT_EQ(app->Viewer().CurrentTopic(), QStringLiteral("qrc:/help/24331.html"));
  app->Viewer().WinHelp(HelpCommand::Quit, 0);
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  QTest::keyClick(dialog->HelpButton, Qt::Key_Space);
  EXPECT_EQ(app->Viewer().CurrentTopic(), QStringLiteral("qrc:/help/24331.html"));
  app->Viewer().WinHelp(HelpCommand::Quit, 0);
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));

  // Alt+T builds it again as a texture; Alt+P listens, Alt+O stops. A letter clicks its
  // button as the button shows it, a moment later.
  QTest::keyClick(dialog, Qt::Key_T, Qt::AltModifier);
  ASSERT_TRUE(RunUntil([dialog] { return dialog->Building(); }, 5000));
  EXPECT_TRUE(dialog->TextureButton->isChecked());
  ASSERT_TRUE(Built(dialog)) << dialog->StatusText->text().toStdString();
  EXPECT_TRUE(dialog->StatusText->text().startsWith(QStringLiteral("Built as a texture: ")))
      << dialog->StatusText->text().toStdString();
  QTest::keyClick(dialog, Qt::Key_P, Qt::AltModifier);
  EXPECT_TRUE(RunUntil([dialog] { return dialog->Listening(); }, 5000));
  EXPECT_FALSE(MainPlaying()) << "Alt+P is the dialog's, not the main window's";
  QTest::keyClick(dialog, Qt::Key_O, Qt::AltModifier);
  RunUntil([dialog] { return !dialog->StopButton->isEnabled(); }, 5000);
  Play(device.SampleRate());  // the output's own fade
  EXPECT_FALSE(dialog->Listening());
  EXPECT_TRUE(dialog->PlayButton->isEnabled());

  // Alt+N goes to the name; typed over, Return saves and chooses it.
  QTest::keyClick(dialog, Qt::Key_N, Qt::AltModifier);
  ASSERT_EQ(QApplication::focusWidget(), dialog->NameEdit);
  QTest::keyClick(dialog->NameEdit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(dialog->NameEdit, QStringLiteral("Keyed garden"));
  QTest::keyClick(dialog->NameEdit, Qt::Key_Return);
  RunUntilIdle();
  EXPECT_EQ(app->NewSound().Dialog(), nullptr);
  EXPECT_TRUE(fs::exists(userFolder + "/Keyed garden.chv"));
  EXPECT_EQ(panel->SelectedSound(), "keyed garden");
  EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
}

// The recording's name goes to the import as one argument whatever it holds: options, shell
// syntax, a leading dash. It is built from that very file, and nothing the name says is run.
TEST_F(NewSoundTest, ARecordingsNameCannotChangeTheCommand) {
  const std::string plain = recording;
  for (const char* name : {"-o x.chv --force.wav", "$(touch made-by-name); touch made-too.wav",
                           "--kind=texture`touch made-three`.wav"}) {
    SCOPED_TRACE(name);
    recording = home.filePath(QString::fromUtf8(name)).toStdString();
    fs::copy_file(plain, recording, fs::copy_options::overwrite_existing);
    NewSoundDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(Built(dialog)) << dialog->StatusText->text().toStdString();
    EXPECT_EQ(dialog->RecordingText->text(), QString::fromUtf8(name));
    EXPECT_TRUE(dialog->EventsButton->isChecked()) << "built from the calls, as found";
    dialog->reject();
    RunUntilIdle();
  }
  for (const char* made : {"made-by-name", "made-too", "made-three", "x.chv"}) {
    EXPECT_FALSE(fs::exists(home.filePath(QString::fromLatin1(made)).toStdString())) << made;
    EXPECT_FALSE(fs::exists(made)) << made;
  }
  EXPECT_FALSE(fs::exists(userFolder));
}

// The main sound's start (a button here; the timer and the media keys take the same path)
// ends the listening first: one output, one sound, and no box about a busy device.
TEST_F(NewSoundTest, StartingTheMainSoundEndsTheListening) {
  NewSoundDialog* dialog = Open();
  ASSERT_TRUE(Built(dialog));
  QTest::mouseClick(dialog->PlayButton, Qt::LeftButton);
  ASSERT_TRUE(dialog->Listening());
  panel->Logic().SetPressed(kPlayButtonId);
  panel->Logic().PlayClicked();
  EXPECT_TRUE(MainPlaying());
  EXPECT_FALSE(dialog->Listening());
  EXPECT_TRUE(dialog->ListenText->text().contains(QStringLiteral("the main sound started")));
  EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
  // Closing the dialog gives the output back for good: the next start calls nothing of it.
  dialog->reject();
  RunUntilIdle();
  QTest::mouseClick(panel->StopButton, Qt::LeftButton);
  QTest::mouseClick(panel->PlayButton, Qt::LeftButton);
  EXPECT_TRUE(MainPlaying());
}

// A long recording, so that the build is surely under way when it is stopped.
std::string WriteLongRecording(const QTemporaryDir& home) {
  testset::Recording r;
  r.rate = 8000;
  r.samples.resize(static_cast<size_t>(r.rate) * 20 * 60);
  uint32_t state = 1;
  for (float& s : r.samples) {
    state = state * 1664525u + 1013904223u;
    s = 0.2f * (static_cast<float>(state >> 8) / 16777216.0f - 0.5f);
  }
  const std::string path = home.filePath(QStringLiteral("long.wav")).toStdString();
  std::string error;
  EXPECT_TRUE(testset::Write(r, path, testset::Format::Wav16, error)) << error;
  return path;
}

TEST_F(NewSoundTest, StoppedMidwayOrClosedWhileBuildingLeavesNothing) {
  recording = WriteLongRecording(home);
  NewSoundDialog* dialog = Open();
  ASSERT_TRUE(dialog->Building());
  // After half a second the bar shows, with the button that stops the build.
  ASSERT_TRUE(RunUntil([dialog] { return dialog->ProgressBar->isVisible(); }, 10000));
  ASSERT_TRUE(dialog->Building()) << "the recording is long enough to be midway";
  EXPECT_TRUE(dialog->StopBuildButton->isVisible());
  ASSERT_TRUE(RunUntil([dialog] { return dialog->ProgressBar->value() > 0; }, 10000));
  const qint64 pid = dialog->Builder().ProcessId();
  ASSERT_GT(pid, 0);
  QTest::mouseClick(dialog->StopBuildButton, Qt::LeftButton);
  EXPECT_FALSE(dialog->Building());
  // Killed, and nothing waited for it: it is gone as soon as the program takes its end.
  EXPECT_TRUE(RunUntil([pid] { return ::kill(static_cast<pid_t>(pid), 0) == -1; }, 10000))
      << "the import is still there";
  EXPECT_FALSE(dialog->ProgressBar->isVisible());
  EXPECT_TRUE(dialog->StatusText->text().startsWith(QStringLiteral("Building was stopped")));
  EXPECT_FALSE(dialog->Built());
  EXPECT_FALSE(dialog->SaveButton->isEnabled());
  EXPECT_FALSE(dialog->PlayButton->isEnabled());
  EXPECT_EQ(FilesIn(dialog->WorkFolder()), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(userFolder));

  // Built again as a texture, then, while that runs, as events: the texture's build is
  // stopped for the next one, which runs at once. Closed while that runs.
  QTest::mouseClick(dialog->TextureButton, Qt::LeftButton);
  ASSERT_TRUE(dialog->Building());
  const qint64 texture = dialog->Builder().ProcessId();
  QTest::mouseClick(dialog->EventsButton, Qt::LeftButton);
  ASSERT_TRUE(dialog->Building());
  const qint64 second = dialog->Builder().ProcessId();
  EXPECT_NE(second, texture);
  EXPECT_TRUE(RunUntil([texture] { return ::kill(static_cast<pid_t>(texture), 0) == -1; }, 10000))
      << "the texture's import is still there";
  EXPECT_TRUE(dialog->Building()) << "the events' import goes on";
  EXPECT_TRUE(dialog->StatusText->text().startsWith(QStringLiteral("Building the sound")))
      << dialog->StatusText->text().toStdString();
  const QString work = dialog->WorkFolder();
  QTest::keyClick(dialog, Qt::Key_Escape);
  RunUntilIdle();
  EXPECT_EQ(app->NewSound().Dialog(), nullptr);
  EXPECT_TRUE(RunUntil([second] { return ::kill(static_cast<pid_t>(second), 0) == -1; }, 10000))
      << "the import is still there";
  EXPECT_FALSE(QDir(work).exists());
  EXPECT_FALSE(fs::exists(userFolder));
  EXPECT_EQ(panel->SoundModel().RowOf("long"), -1);
  EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
}

TEST_F(NewSoundTest, ANameTakenAsksBeforeReplacingOrHiding) {
  fs::create_directories(userFolder);
  const std::string mine = userFolder + "/garden.chv";
  fs::copy_file(std::string(CHIRRAVA_SOUNDS_BUILD_DIR) + "/surf.chv", mine);
  const std::vector<uint8_t> old = Bytes(mine);
  NewSoundDialog* dialog = Open();
  ASSERT_TRUE(Built(dialog));

  // The user's own garden, by another case: Cancel keeps it and the dialog stays.
  dialog->NameEdit->setText(QStringLiteral("Garden"));
  QTest::mouseClick(dialog->SaveButton, Qt::LeftButton);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].find("Your sounds already have one named \u201CGarden\u201D"),
            std::string::npos)
      << boxes.texts[0];
  EXPECT_EQ(Bytes(mine), old);
  EXPECT_EQ(app->NewSound().Dialog(), dialog);
  // Replace: the same file, under its own name, holds the new sound.
  boxes.press = "&Replace";
  QTest::mouseClick(dialog->SaveButton, Qt::LeftButton);
  RunUntilIdle();
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(app->NewSound().Dialog(), nullptr);
  EXPECT_NE(Bytes(mine), old);
  EXPECT_EQ(FilesIn(QString::fromStdString(userFolder)), std::vector<std::string>{"garden.chv"});
  EXPECT_EQ(panel->SelectedSound(), "garden");

  // An installed sound's name: asked, then the user's plays instead of it.
  dialog = Open();
  ASSERT_TRUE(Built(dialog));
  dialog->NameEdit->setText(QStringLiteral("rain"));
  boxes.press = "&Save";
  QTest::mouseClick(dialog->SaveButton, Qt::LeftButton);
  RunUntilIdle();
  ASSERT_EQ(boxes.texts.size(), 3u);
  EXPECT_NE(boxes.texts[2].find("Chirrava has a sound named \u201Crain\u201D (in "),
            std::string::npos)
      << boxes.texts[2];
  EXPECT_TRUE(fs::exists(userFolder + "/rain.chv"));
  EXPECT_EQ(panel->SelectedSound(), "rain");
  EXPECT_EQ(panel->SoundModel().RowOf("rain"), 1);  // listed once, from the user's folder
}

TEST_F(NewSoundTest, ANameThePlayerCouldNotLoadIsRefusedWithTheReason) {
  NewSoundDialog* dialog = Open();
  ASSERT_TRUE(Built(dialog));
  for (const char* name : {"a/b", "end.", "", "0123456789012345678901234567890123456789"}) {
    SCOPED_TRACE(name);
    dialog->NameEdit->setText(QString::fromUtf8(name));
    EXPECT_FALSE(dialog->SaveButton->isEnabled());
    EXPECT_FALSE(dialog->NameText->text().isEmpty());
  }
  dialog->NameEdit->setText(QStringLiteral("fine"));
  EXPECT_TRUE(dialog->SaveButton->isEnabled());
  EXPECT_TRUE(dialog->NameText->text().isEmpty());
}

// A recording the import refuses says why, and nothing can be saved; without chvtool the
// dialog says what is missing.
TEST_F(NewSoundTest, ARefusedRecordingOrAMissingChvtoolIsSaidInTheDialog) {
  struct Refused {
    const char* what;
    std::function<void(const std::string&)> write;
    const char* reason;  // after the recording's name
  };
  auto wav = [](testset::Recording r) {
    return [r](const std::string& path) {
      std::string error;
      ASSERT_TRUE(testset::Write(r, path, testset::Format::Wav16, error)) << error;
    };
  };
  testset::Recording silent;
  silent.samples.assign(44100 * 10, 0.0f);
  const Refused cases[] = {
      {"not audio", [](const std::string& path) { std::ofstream(path) << "not audio\n"; },
       ": is not audio that can be read"},
      {"too short", wav(testset::Calls(3, 1)), ": lasts "},
      {"silent", wav(silent), ": is silent"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(recording);
    c.write(recording);
    NewSoundDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_FALSE(Built(dialog));
    EXPECT_TRUE(dialog->StatusText->text().contains(QStringLiteral("garden calls.wav") +
                                                    QString::fromLatin1(c.reason)))
        << dialog->StatusText->text().toStdString();
    EXPECT_FALSE(dialog->SaveButton->isEnabled());
    EXPECT_FALSE(dialog->PlayButton->isEnabled());
    EXPECT_EQ(FilesIn(dialog->WorkFolder()), std::vector<std::string>{}) << "a partial sound";
    dialog->reject();
    RunUntilIdle();
  }
  EXPECT_FALSE(fs::exists(userFolder));

  app->NewSound().SetChvtool(home.filePath(QStringLiteral("no-such-chvtool")));
  NewSoundDialog* dialog = Open();
  EXPECT_FALSE(dialog->Building());
  EXPECT_TRUE(dialog->StatusText->text().contains(QStringLiteral("needs chvtool")));
  EXPECT_FALSE(dialog->SaveButton->isEnabled());
}

}  // namespace
}  // namespace chv::test

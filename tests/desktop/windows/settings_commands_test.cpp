// The settings-file commands, the Preferences sheet and the About box reached from the menu
// bar of the real main window, on the offscreen platform; the file dialogs are Qt's own.
#include "desktop/windows/settings_commands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "desktop/about/about_box.h"
#include "desktop/app/application.h"
#include "desktop/app/desktop_integration.h"
#include "desktop/panel/latching_button.h"
#include "desktop/panel/main_panel.h"
#include "desktop/panel/v_slider.h"
#include "desktop/prefs/preferences_sheet.h"
#include "desktop/prefs/timer_page.h"
#include "desktop/windows/main_window.h"
#include "platform/autostart/autostart.h"
#include "platform/saver/saver_probe.h"
#include "platform/wave/offline/offline_wave_out.h"
#include "settings/settings.h"
#include "tests/desktop/box_watcher.h"

namespace chv {
namespace {

std::string ReadText(const QString& path) {
  std::ifstream in(path.toStdString());
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteText(const QString& path, const std::string& text) {
  std::ofstream(path.toStdString()) << text;
}

class NoSaver final : public SaverProbe {
 public:
  bool IsSaverRunning() override { return false; }
};

// What WriteSettings makes of every default but Volume 30.
const std::string kDefaultsWithVolume30 =
    "[Version]\nVersion=1.0\n"
    "[Setup]\nVolume=30\nTempo=50\nSound=cricket\nPlay On Start-up=0\n"
    "Minimize On Start-up=0\nTrayIcon=0\nOnTop=0\n"
    "[Timer]\nFixed Length CheckBox=0\nFixed Length=\nRandom CheckBox=0\nRandom Play=\n"
    "Random Sleep=\nTime CheckBox=0\nTime Start=\nTime Stop=\nTimer Enable=0\n"
    "[ScreenSaver]\nScreenActive=0\nScreenInactive=0\n"
    "[Desktop]\nStart With Desktop=0\nFade Out On Timer Stop=0\n";

class SettingsCommandsTest : public ::testing::Test {
 protected:
  SettingsCommandsTest() {
    QDir(config.path()).mkpath(QStringLiteral("config"));
    QDir(sounds.path()).mkpath(QStringLiteral("s"));
    for (const char* name : {"cricket", "rain"})
      std::filesystem::copy_file(
          CHIRRAVA_FIXTURES_DIR "/chirp.chv",
          sounds.filePath(QStringLiteral("s/%1.chv").arg(name)).toStdString());
    // The program's own file, far from every default.
    WriteText(Ini(),
              "[Setup]\nVolume=80\nTempo=20\nSound=rain\nOnTop=0\n"
              "[Timer]\nTimer Enable=1\nFixed Length=45\n[ScreenSaver]\nScreenActive=-1\n");
    app = std::make_unique<Susurra>(
        settings,
        std::make_unique<PosixProfileFiles>(
            config.filePath(QStringLiteral("config")).toStdString()),
        std::vector<std::string>{sounds.filePath(QStringLiteral("s")).toStdString()}, device,
        saver);
    app->Start();
    frame = app->MainWindow();
    QCoreApplication::processEvents();
  }
  ~SettingsCommandsTest() override { app.reset(); }

  QString Ini() const { return config.filePath(QStringLiteral("config/chirrava.ini")); }
  QString Elsewhere(const char* name) const { return config.filePath(QString::fromUtf8(name)); }

  // Runs the menu command; act then works the modal window it opens, as the user would.
  template <typename Modal>
  void Run(int command, const std::function<void(Modal*)>& act) {
    bool seen = false;
    auto work = [&] {
      auto* modal = qobject_cast<Modal*>(QApplication::activeModalWidget());
      if (modal == nullptr) {
        ADD_FAILURE() << "no " << Modal::staticMetaObject.className();
        if (QWidget* other = QApplication::activeModalWidget()) other->close();
        return;
      }
      seen = true;
      act(modal);
    };
    // Queued once more from inside the window's own loop: what the command posted before the
    // window opened is handled first, as it would be before the user could do anything.
    QTimer::singleShot(0, [&] { QMetaObject::invokeMethod(qApp, work, Qt::QueuedConnection); });
    frame->MenuAction(command)->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "closed again";
  }
  // Types a name into the file dialog and presses Enter, or Esc without one.
  static std::function<void(QFileDialog*)> Choose(const QString& name) {
    return [name](QFileDialog* dialog) {
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(edit, nullptr);
      if (name.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_Escape);
        return;
      }
      edit->setText(name);
      QTest::keyClick(edit, Qt::Key_Return);
    };
  }

  TSettings settings;  // the program's record
  QTemporaryDir config;
  QTemporaryDir sounds;
  OfflineWaveOut device;
  NoSaver saver;
  std::unique_ptr<Susurra> app;
  SDIDecFrame* frame = nullptr;
};

TEST_F(SettingsCommandsTest, OpenSettingsAppliesTheFileAtOnceAndClosingWritesTheProgramsOwn) {
  ASSERT_EQ(frame->TimerGadget()->text(), QStringLiteral("Tmr"));
  ASSERT_EQ(frame->Panel()->SoundList->currentText(), QStringLiteral("rain"));
  const QString opened = Elsewhere("volume30.ini");
  WriteText(opened, "[Setup]\nVolume=30\n");

  Run<QFileDialog>(CM_FILEOPEN, [&](QFileDialog* d) {
    EXPECT_EQ(d->nameFilters(), QStringList{QStringLiteral("Chirrava settings (*.ini)")});
    EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFile);
    Choose(opened)(d);
  });

  TSettings expected = DefaultSettings();
  expected.Volume = 30;
  EXPECT_EQ(settings, expected);
  EXPECT_EQ(frame->Panel()->VolumeSlider->value(), 70);  // 0 is at the top
  EXPECT_EQ(frame->Panel()->TempoSlider->value(), 50);
  EXPECT_EQ(frame->Panel()->SoundList->currentText(), QStringLiteral("cricket"));
  EXPECT_EQ(frame->TimerGadget()->text(), QStringLiteral("   "));

  frame->close();
  EXPECT_NE(ReadText(Ini()).find("Volume=30\nTempo=50\nSound=cricket\n"), std::string::npos);
  EXPECT_NE(ReadText(Ini()).find("Timer Enable=0\n"), std::string::npos);
  EXPECT_NE(ReadText(Ini()).find("Fixed Length=\n"), std::string::npos);
  EXPECT_NE(ReadText(Ini()).find("ScreenActive=0\n"), std::string::npos);
  EXPECT_EQ(ReadText(opened), "[Setup]\nVolume=30\n");
}

// Open Settings while the sound plays: it plays on, the file's sound if it names another, and
// what the window, the tray and the media controls say is what is heard.
TEST_F(SettingsCommandsTest, OpenSettingsWhilePlayingPlaysOnAndEverythingSaysWhatIsHeard) {
  struct Case {
    const char* name;
    const char* file;
    std::vector<std::string> ops;  // the device's opens and closes from the open on
    bool heard;
    const char* sound;  // in the list afterwards
  } const cases[] = {
      // The program's own values for the sound: not even a gap.
      {"the same sound", "[Setup]\nVolume=80\nTempo=20\nSound=rain\n", {}, true, "rain"},
      {"the same sound, another volume",
       "[Setup]\nVolume=30\nSound=rain\n",
       {"close", "open"},
       true,
       "rain"},
      {"another sound", "[Setup]\nVolume=80\nSound=cricket\n", {"close", "open"}, true, "cricket"},
      // Refused by the loader, with its reason: silence, and everything says so.
      {"a sound that cannot be loaded",
       "[Setup]\nSound=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n",
       {"close"},
       false,
       ""},
  };
  std::vector<std::string> ops;
  device.SetFaultHook([&](OfflineWaveOut::Op op, const WAVEHDR*) {
    if (op == OfflineWaveOut::Op::Open) ops.push_back("open");
    if (op == OfflineWaveOut::Op::Close) ops.push_back("close");
    return MMSYSERR_NOERROR;
  });
  test::BoxWatcher boxes;
  const QString rain = Elsewhere("rain.ini");
  WriteText(rain, "[Setup]\nVolume=80\nTempo=20\nSound=rain\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run<QFileDialog>(CM_FILEOPEN, Choose(rain));
    QTest::mouseClick(frame->Panel()->PlayButton, Qt::LeftButton);
    ASSERT_TRUE(device.IsOpen());
    const QString opened = Elsewhere("opened.ini");
    WriteText(opened, c.file);
    ops.clear();
    Run<QFileDialog>(CM_FILEOPEN, Choose(opened));
    QCoreApplication::processEvents();

    EXPECT_EQ(ops, c.ops);
    EXPECT_EQ(device.IsOpen(), c.heard);
    EXPECT_EQ(frame->Panel()->SoundList->currentText().toStdString(), c.sound);
    EXPECT_EQ(frame->Panel()->PlayButton->Latched(), c.heard);
    EXPECT_EQ(frame->Panel()->StopButton->Latched(), !c.heard);
    EXPECT_EQ(app->Desktop().Mpris().PlaybackStatus(),
              c.heard ? QStringLiteral("Playing") : QStringLiteral("Stopped"));
    EXPECT_TRUE(app->Desktop().Tray().ToolTip().contains(
        c.heard ? QStringLiteral("(playing)") : QStringLiteral("no sound loaded")))
        << app->Desktop().Tray().ToolTip().toStdString();
    // Only the loader's reason (once for each time the settings are put into effect), and no
    // "No sound is loaded." of a start tried without a sound.
    EXPECT_EQ(boxes.shown.empty(), c.heard);
    for (const std::string& box : boxes.shown)
      EXPECT_EQ(box.rfind("Chirrava initdat: ", 0), 0u) << box;
    boxes.shown.clear();
    QTest::mouseClick(frame->Panel()->StopButton, Qt::LeftButton);
  }
}

// A settings file opened says whether the program starts with the desktop, and one without
// the section says it does not: the session's entry follows it at once, not only the INI.
TEST_F(SettingsCommandsTest, OpenSettingsPutsTheFilesStartWithTheDesktopIntoEffect) {
  const std::string entry = AutostartPath();
  ASSERT_NE(entry.find(QDir::tempPath().toStdString()), std::string::npos)
      << "not the user's own: " << entry;
  const QString on = Elsewhere("on.ini");
  const QString without = Elsewhere("without.ini");
  WriteText(on, "[Setup]\nSound=rain\n[Desktop]\nStart With Desktop=1\n");
  WriteText(without, "[Setup]\nSound=rain\n");
  Run<QFileDialog>(CM_FILEOPEN, Choose(on));
  EXPECT_EQ(settings.StartWithDesktop, 1);
  EXPECT_TRUE(std::filesystem::exists(entry));
  Run<QFileDialog>(CM_FILEOPEN, Choose(without));
  EXPECT_EQ(settings.StartWithDesktop, 0);
  EXPECT_FALSE(std::filesystem::exists(entry)) << "it would still start at login";
  frame->close();
  EXPECT_NE(ReadText(Ini()).find("Start With Desktop=0\n"), std::string::npos);
}

TEST_F(SettingsCommandsTest, CancelledDialogsChangeNothingOnDiskOrInMemory) {
  const TSettings before = settings;
  const std::string ini = ReadText(Ini());
  Run<QFileDialog>(CM_FILEOPEN, Choose({}));
  Run<QFileDialog>(CM_FILESAVEAS, Choose({}));
  EXPECT_EQ(settings, before);
  EXPECT_EQ(ReadText(Ini()), ini);
  EXPECT_EQ(QDir(config.path()).entryList(QDir::Files), QStringList{});
}

TEST_F(SettingsCommandsTest, SaveSettingsAsANewNameWithoutExtensionCreatesNameDotIni) {
  settings = DefaultSettings();
  settings.Volume = 30;
  Run<QFileDialog>(CM_FILESAVEAS, [&](QFileDialog* d) {
    EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
    Choose(Elsewhere("evening"))(d);
  });
  EXPECT_EQ(ReadText(Elsewhere("evening.ini")), kDefaultsWithVolume30);
  EXPECT_FALSE(QFileInfo::exists(Elsewhere("evening")));

  // The next dialog starts from the path chosen last.
  Run<QFileDialog>(CM_FILESAVEAS, [&](QFileDialog* d) {
    EXPECT_EQ(d->selectedFiles(), QStringList{Elsewhere("evening.ini")});
    Choose({})(d);
  });
}

TEST_F(SettingsCommandsTest, SaveSettingsWritesTheProgramsOwnFileWithoutADialog) {
  settings.Volume = 30;
  frame->MenuAction(CM_FILESAVE)->trigger();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_NE(ReadText(Ini()).find("Volume=30\n"), std::string::npos);
}

TEST_F(SettingsCommandsTest, PreferencesRebuildTheTimerSettingsWhicheverWayTheSheetCloses) {
  struct Case {
    QDialogButtonBox::StandardButton button;
    const char* gadget;  // after the sheet has closed
  };
  // The sheet's Enable Timer box is ticked off; only OK stores that, but either way the frame
  // shows what the settings hold once the sheet has closed.
  for (const Case& c : {Case{QDialogButtonBox::Ok, "   "}, Case{QDialogButtonBox::Cancel, "Tmr"}}) {
    settings.TimerData.Enable = 1;
    frame->TimerGadget()->setText(QStringLiteral("???"));
    Run<OptionsSheet>(CM_PREFERENCES, [&](OptionsSheet* sheet) {
      EXPECT_EQ(sheet->parentWidget(), frame);
      sheet->Tabs()->setCurrentIndex(1);
      QTest::mouseClick(sheet->Timer()->CheckBox(188), Qt::LeftButton, {}, QPoint(4, 4));
      QTest::mouseClick(sheet->Buttons()->button(c.button), Qt::LeftButton);
    });
    EXPECT_EQ(frame->TimerGadget()->text(), QString::fromUtf8(c.gadget));
  }
}

TEST_F(SettingsCommandsTest, ThePreferencesSheetStopsTheSoundAndLeavesItStopped) {
  for (auto button : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel}) {
    QTest::mouseClick(frame->Panel()->PlayButton, Qt::LeftButton);
    ASSERT_TRUE(device.IsOpen());
    Run<OptionsSheet>(CM_PREFERENCES, [&](OptionsSheet* sheet) {
      // The stop request is handled while the sheet is open.
      EXPECT_FALSE(device.IsOpen());
      EXPECT_TRUE(frame->Panel()->StopButton->Latched());
      QTest::mouseClick(sheet->Buttons()->button(button), Qt::LeftButton);
    });
    QCoreApplication::processEvents();
    EXPECT_FALSE(device.IsOpen());
    EXPECT_FALSE(frame->Panel()->PlayButton->Latched());
  }
}

TEST_F(SettingsCommandsTest, AboutShowsTheVersionLine) {
  Run<AboutDlg>(CM_HELPABOUT, [](AboutDlg* box) {
    EXPECT_EQ(box->VersionLine()->text(), QStringLiteral("Chirrava (TM) Version  1.4"));
    QTest::keyClick(box, Qt::Key_Escape);
  });
}

}  // namespace
}  // namespace chv

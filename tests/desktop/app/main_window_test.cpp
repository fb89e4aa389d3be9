// The main window as a user works it, on the offscreen platform: keys, menus, help, closing.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>
#include <QSignalSpy>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>

#include "desktop/app/application.h"
#include "desktop/app/settings_keeper.h"
#include "desktop/app/desktop_integration.h"
#include "desktop/kit/dialog_units.h"
#include "desktop/panel/latching_button.h"
#include "desktop/panel/main_panel.h"
#include "desktop/panel/sound_list_model.h"
#include "desktop/panel/v_slider.h"
#include "desktop/session/tray_icon.h"
#include "desktop/windows/main_window.h"
#include "desktop/windows/new_sound_command.h"
#include "platform/wave/offline/offline_wave_out.h"
#include "settings/settings.h"
#include "tests/desktop/box_watcher.h"
#include "tests/desktop/counting_profile_files.h"
#include "tests/desktop/event_loop.h"
#include "tests/desktop/palettes.h"

namespace chv::test {
namespace {

class NoSaver final : public SaverProbe {
 public:
  bool IsSaverRunning() override { return false; }
};

// The program with its settings in a folder of the test's own, the test fixtures and the
// shipped sounds as its sounds, and the offline device as its output.
class FrameTest : public ::testing::Test {
 protected:
  void Start(const std::string& ini = {},
             std::vector<std::string> sounds = {CHIRRAVA_FIXTURES_DIR, CHIRRAVA_SOUNDS_BUILD_DIR}) {
    if (!ini.empty()) {
      std::ofstream out(dir.filePath(QStringLiteral("chirrava.ini")).toStdString());
      out << ini;
    }
    app = std::make_unique<Susurra>(
        settings, std::make_unique<CountingProfileFiles>(dir.path().toStdString(), writes),
        std::move(sounds), device, saver);
    app->Start();
    frame = app->MainWindow();
    panel = frame->Panel();
    QCoreApplication::processEvents();
  }
  void SetUp() override { Start(); }
  std::string Ini() const {
    std::ifstream in(dir.filePath(QStringLiteral("chirrava.ini")).toStdString());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  TSettings settings;          // the program's record
  std::atomic<int> writes{0};  // replacements of a settings file
  BoxWatcher boxes;
  QTemporaryDir dir;
  OfflineWaveOut device;
  NoSaver saver;
  std::unique_ptr<Susurra> app;
  SDIDecFrame* frame = nullptr;
  TAppDialog* panel = nullptr;
};

TEST_F(FrameTest, CtrlTTogglesTheIndicatorAndTheCheckMark) {
  QLabel* gadget = frame->TimerGadget();
  QAction* item = frame->MenuAction(CM_TIMERENABLE);
  EXPECT_EQ(gadget->text(), QStringLiteral("   "));
  QTest::keyClick(frame, Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(gadget->text(), QStringLiteral("Tmr"));
  EXPECT_TRUE(item->isChecked());
  EXPECT_EQ(settings.TimerData.Enable, 1);
  // In help mode too: the accelerator is not a menu command.
  QTest::keyClick(frame, Qt::Key_F1, Qt::ShiftModifier);
  ASSERT_TRUE(app->Help().HelpMode);
  QTest::keyClick(frame, Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(gadget->text(), QStringLiteral("   "));
  EXPECT_FALSE(item->isChecked());
  EXPECT_TRUE(app->Help().HelpMode);
}

// The timer indicator's tooltip, and the tray's, say when the timer will start the sound while
// it is silent and stop it while it plays, in the user's clock format, and nothing while the
// timer is off; they follow Ctrl+T, Play and Stop and the ticks.
TEST_F(FrameTest, TheTimerIndicatorAndTheTraySayWhenTheTimerStartsOrStopsTheSound) {
  // Times two and three hours from now: minutes no tick has compared yet.
  const QDateTime now = QDateTime::currentDateTime();
  const QTime start = now.addSecs(2 * 3600).time(), stop = now.addSecs(3 * 3600).time();
  settings.TimerData.FixedTimeOn = 1;
  settings.TimerData.StartText = start.toString(QStringLiteral("HH:mm")).toStdString();
  settings.TimerData.StopText = stop.toString(QStringLiteral("HH:mm")).toStdString();
  auto said = [](const char* what, QTime at) {
    return QStringLiteral("The timer %1 the sound at %2.")
        .arg(QString::fromUtf8(what),
             QLocale().toString(QTime(at.hour(), at.minute()), QLocale::ShortFormat));
  };
  QLabel* gadget = frame->TimerGadget();
  TrayIcon& tray = app->Desktop().Tray();
  auto shows = [&](const QString& text) {
    EXPECT_EQ(gadget->toolTip().toStdString(), text.toStdString());
    const QString trayTip = tray.ToolTip();
    EXPECT_EQ(trayTip.section(QLatin1Char('\n'), 1).toStdString(), text.toStdString())
        << trayTip.toStdString();
  };
  shows({});
  QTest::keyClick(frame, Qt::Key_T, Qt::ControlModifier);
  shows(said("starts", start));
  QTest::mouseClick(panel->PlayButton, Qt::LeftButton);
  ASSERT_TRUE(device.IsOpen());
  shows(said("stops", stop));
  // The tick (every 2 s) keeps it as it is: the stop has not moved.
  QSignalSpy ticked(panel, &TAppDialog::StateChanged);
  ASSERT_TRUE(ticked.wait(10000)) << "no tick";
  shows(said("stops", stop));
  QTest::mouseClick(panel->StopButton, Qt::LeftButton);
  shows(said("starts", start));
  QTest::keyClick(frame, Qt::Key_T, Qt::ControlModifier);
  shows({});
}

// "Tmr" stands out on its box by 4.5:1 in every palette, and the box looks recessed: shaded
// above, lit below, also where a dark scheme's palette swaps Light and Dark.
TEST_F(FrameTest, TheTimerBoxReadsAndLooksRecessedInEveryPalette) {
  settings.TimerData.Enable = 1;
  frame->ApplyTimerSettings();
  QLabel* gadget = frame->TimerGadget();
  for (const TestPalette& t : TestPalettes()) {
    SCOPED_TRACE(t.name);
    frame->setPalette(t.palette);
    const QImage img = gadget->grab().toImage();
    const QRect inside = img.rect().adjusted(1, 1, -1, -1);
    EXPECT_GE(InkContrast(img, inside, MostCommon(img, inside)), 4.5);
    const int w = img.width(), h = img.height();
    EXPECT_LT(Wcag(img.pixelColor(w / 2, 0), Qt::black),
              Wcag(img.pixelColor(w / 2, h - 1), Qt::black));
    EXPECT_LT(Wcag(img.pixelColor(0, h / 2), Qt::black),
              Wcag(img.pixelColor(w - 1, h / 2), Qt::black));
  }
}

TEST_F(FrameTest, ANonZeroTimerSwitchCountsAsOnAndOneToggleTurnsItOff) {
  settings.TimerData.Enable = 5;
  frame->ApplyTimerSettings();
  EXPECT_EQ(frame->TimerGadget()->text(), QStringLiteral("Tmr"));
  QTest::keyClick(frame, Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(settings.TimerData.Enable, 0);
}

TEST_F(FrameTest, HelpModeOpensTheTopicOfTheNextMenuCommandInsteadOfRunningIt) {
  QTest::keyClick(frame, Qt::Key_F1, Qt::ShiftModifier);
  ASSERT_TRUE(app->Help().HelpMode);
  frame->MenuAction(CM_PREFERENCES)->trigger();  // would open a box if it ran
  EXPECT_FALSE(app->Help().HelpMode);
  EXPECT_EQ(app->Viewer().CurrentTopic(), QStringLiteral("qrc:/help/25006.html"));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// New Sound from Recording is first in the File menu, in a group of its own, with its hint; in
// help mode, and by F1 on the highlighted item, it opens its topic instead of running.
TEST_F(FrameTest, NewSoundFromRecordingHasItsPlaceHintAndTopic) {
  int chosen = 0;  // the command's first step: picking a recording
  app->NewSound().SetChooser([&chosen](QWidget*) {
    ++chosen;
    return QString();
  });
  QAction* item = frame->MenuAction(CM_NEWSOUND);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), QStringLiteral("New Sound from &Recording..."));
  EXPECT_EQ(item->statusTip(), QStringLiteral("Make a sound of a recording"));
  auto* menu = qobject_cast<QMenu*>(item->parent());
  ASSERT_NE(menu, nullptr);
  ASSERT_GE(menu->actions().size(), 3);
  EXPECT_EQ(menu->actions()[0], item);
  EXPECT_TRUE(menu->actions()[1]->isSeparator());
  EXPECT_EQ(menu->actions()[2], frame->MenuAction(CM_FILEOPEN));

  QTest::keyClick(frame, Qt::Key_F1, Qt::ShiftModifier);
  item->trigger();
  EXPECT_EQ(app->Viewer().CurrentTopic(), QStringLiteral("qrc:/help/24331.html"));
  EXPECT_TRUE(QFile::exists(QStringLiteral(":/help/24331.html")));
  menu->popup(frame->mapToGlobal(QPoint(0, 0)));
  menu->setActiveAction(item);
  QTest::keyClick(menu, Qt::Key_F1);
  QCoreApplication::processEvents();
  EXPECT_EQ(app->Viewer().CurrentTopic(), QStringLiteral("qrc:/help/24331.html"));
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(app->NewSound().Dialog(), nullptr);
  // Outside help mode it runs: a cancelled choice opens nothing.
  item->trigger();
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(app->NewSound().Dialog(), nullptr);
}

TEST_F(FrameTest, F1OpensTheContentsAndEscLeavesHelpMode) {
  QTest::keyClick(frame, Qt::Key_F1);
  EXPECT_EQ(app->Viewer().CurrentTopic(), QStringLiteral("qrc:/help/contents.html"));
  EXPECT_TRUE(app->Help().HelpUsed);
  QTest::keyClick(frame, Qt::Key_F1, Qt::ShiftModifier);
  QTest::keyClick(frame, Qt::Key_Escape);
  EXPECT_FALSE(app->Help().HelpMode);
}

TEST_F(FrameTest, EveryMenuItemHasItsTextAndHint) {
  QAction* saveAs = frame->MenuAction(CM_FILESAVEAS);
  ASSERT_NE(saveAs, nullptr);
  EXPECT_EQ(saveAs->text(), QStringLiteral("Save Settings &As..."));
  EXPECT_EQ(saveAs->statusTip(), QStringLiteral("Saves settings as file"));
  EXPECT_EQ(frame->MenuAction(CM_EXIT)->text(), QStringLiteral("E&xit\tAlt+F4"));
  EXPECT_EQ(frame->MenuAction(CM_TIMERENABLE)->text(), QStringLiteral("Enable &Timer\tCtrl+T"));
}

TEST_F(FrameTest, ClosingWritesEveryKeyWithItsCurrentValue) {
  settings.Volume = 33;
  settings.TimerData.StopText = "7:05";
  ASSERT_TRUE(frame->close());
  const std::string ini = Ini();
  std::set<std::string> keys;
  std::istringstream lines(ini);
  for (std::string line; std::getline(lines, line);)
    if (auto eq = line.find('='); eq != std::string::npos) keys.insert(line.substr(0, eq));
  EXPECT_EQ(keys.size(), 21u) << ini;
  EXPECT_NE(ini.find("Volume=33"), std::string::npos) << ini;
  EXPECT_NE(ini.find("Time Stop=7:05"), std::string::npos) << ini;
}

// While the program runs, a change is saved once its delay has passed, without a close;
// closing writes once more.
TEST_F(FrameTest, AChangeIsSavedWhileTheProgramRunsAndClosingStillWrites) {
  app->Keeper().SetDelay(std::chrono::milliseconds(10));
  QTest::keyClick(panel->VolumeSlider, Qt::Key_Up);
  ASSERT_EQ(settings.Volume, 51);
  ASSERT_TRUE(RunUntil([this] { return writes > 0; }));
  app->Keeper().WaitIdle();
  EXPECT_EQ(writes, 1);
  EXPECT_NE(Ini().find("\nVolume=51\n"), std::string::npos) << Ini();
  ASSERT_TRUE(frame->close());
  EXPECT_EQ(writes, 2);
}

// A stop saves what waits for its delay at once; a change left waiting is what closing writes.
TEST_F(FrameTest, StoppingTheSoundSavesAtOnceAndClosingWritesWhatIsLeft) {
  app->Keeper().SetDelay(std::chrono::hours(1));
  QTest::mouseClick(panel->PlayButton, Qt::LeftButton);
  ASSERT_TRUE(device.IsOpen());
  QTest::keyClick(panel->VolumeSlider, Qt::Key_Up);  // restarts the sound: no stop to the ear
  RunUntilIdle();
  EXPECT_TRUE(app->Keeper().Due());
  app->Keeper().WaitIdle();
  EXPECT_EQ(writes, 0);
  QTest::mouseClick(panel->StopButton, Qt::LeftButton);
  RunUntilIdle();
  app->Keeper().WaitIdle();
  EXPECT_EQ(writes, 1);
  EXPECT_NE(Ini().find("\nVolume=51\n"), std::string::npos) << Ini();

  QTest::keyClick(frame, Qt::Key_T, Qt::ControlModifier);
  RunUntilIdle();
  EXPECT_TRUE(app->Keeper().Due());
  ASSERT_TRUE(frame->close());
  app->Keeper().WaitIdle();
  EXPECT_EQ(writes, 2);
  EXPECT_NE(Ini().find("\nTimer Enable=1\n"), std::string::npos) << Ini();
}

TEST_F(FrameTest, ThePanelIsLaidOutInDialogUnits) {
  const DialogUnits du(panel->font());
  EXPECT_EQ(panel->PlayButton->geometry(), du.Rect(23, 97, 37, 15));
  EXPECT_EQ(panel->StopButton->geometry(), du.Rect(60, 97, 37, 15));
  EXPECT_EQ(panel->size(), du.Size(119, 114));
  // The sliders sit centred on their placement frames, five pixels beyond each end.
  const QRect volume = du.Rect(44, 40, 3, 35);
  EXPECT_EQ(panel->VolumeSlider->geometry(),
            QRect(volume.x() + volume.width() / 2 - 12, volume.y() - 5, 24, volume.height() + 10));
}

TEST_F(FrameTest, PlayPlaysAndLatchesStopStops) {
  ASSERT_FALSE(panel->Logic().Entries().empty());
  QTest::mouseClick(panel->PlayButton, Qt::LeftButton);
  EXPECT_TRUE(device.IsOpen());
  EXPECT_GT(device.QueuedHeaders(), 0u);
  EXPECT_TRUE(panel->PlayButton->Latched());
  EXPECT_FALSE(panel->StopButton->Latched());
  device.Advance(4000);  // buffers finish and are refilled through the panel's messages
  QCoreApplication::processEvents();
  EXPECT_TRUE(device.IsOpen());
  QTest::keyClick(panel, Qt::Key_S, Qt::AltModifier);
  EXPECT_FALSE(device.IsOpen());
  EXPECT_TRUE(panel->StopButton->Latched());
}

TEST_F(FrameTest, ReleasedOutsidePlayLatchesWithoutStarting) {
  QTest::mousePress(panel->PlayButton, Qt::LeftButton);
  QTest::mouseRelease(panel->PlayButton, Qt::LeftButton, {}, QPoint(-50, -50));
  EXPECT_TRUE(panel->PlayButton->Latched());
  EXPECT_FALSE(device.IsOpen());
}

TEST_F(FrameTest, ToggleFromTheContextMenuAndClosingStopsTheSound) {
  panel->Poster().PostMessage({UM_TOGGLEPLAY, 0, 0});
  QCoreApplication::processEvents();
  EXPECT_TRUE(device.IsOpen());
  ASSERT_TRUE(frame->close());
  EXPECT_FALSE(device.IsOpen());
}

TEST_F(FrameTest, EnterAndEscInThePanelDoNothing) {
  QTest::mouseClick(panel->PlayButton, Qt::LeftButton);
  QTest::keyClick(panel->PlayButton, Qt::Key_Return);
  QTest::keyClick(panel->PlayButton, Qt::Key_Escape);
  EXPECT_TRUE(device.IsOpen());
  EXPECT_TRUE(frame->isVisible());
}

class StartupFrameTest : public FrameTest {
 protected:
  void SetUp() override {}
};

TEST_F(StartupFrameTest, SettingsFileSelectsTheSoundAndPlaysAtStartUp) {
  Start("[Setup]\nVolume=30\nTempo=80\nSound=chirp\nPlay On Start-up=1\n");
  EXPECT_EQ(panel->SelectedSound(), "chirp");
  EXPECT_EQ(panel->VolumeSlider->value(), 70);
  EXPECT_EQ(panel->TempoSlider->value(), 20);
  EXPECT_TRUE(device.IsOpen());  // the posted UM_PLAYSOUND has run
  EXPECT_TRUE(panel->PlayButton->Latched());
  // The labels are filled by the sliders' first movement, not by the settings.
  EXPECT_EQ(panel->VolumeText->text(), QStringLiteral(" "));
  QTest::keyClick(panel->VolumeSlider, Qt::Key_Up);
  EXPECT_EQ(panel->VolumeText->text(), QStringLiteral("31"));
  EXPECT_EQ(settings.Volume, 31);
  EXPECT_TRUE(device.IsOpen());  // the end of scroll restarted it
}

TEST_F(StartupFrameTest, GarbageSettingsGiveTheDefaults) {
  Start(std::string("\x01\xff[[[\nVolume==\n", 16));
  EXPECT_EQ(settings.Volume, 50);
  EXPECT_EQ(settings.Sound, "cricket");
  EXPECT_FALSE(device.IsOpen());
}

// Start-up reads the name that closing writes: with another spelling of the file beside it,
// the change made is the one the next start finds.
TEST_F(StartupFrameTest, StartUpReadsTheFileThatClosingWrites) {
  std::ofstream(dir.filePath(QStringLiteral("Chirrava.ini")).toStdString())
      << "[Setup]\nVolume=99\n";
  Start("[Setup]\nVolume=11\n");
  EXPECT_EQ(settings.Volume, 11);
  QTest::keyClick(panel->VolumeSlider, Qt::Key_Up);
  ASSERT_EQ(settings.Volume, 12);
  ASSERT_TRUE(frame->close());
  app.reset();
  settings = TSettings{};
  Start();
  EXPECT_EQ(settings.Volume, 12);
}

// Sound names longer than the field of Sound: a sound of the first 39 characters of such a name
// is listed beside it, so a cut name would play that other sound.
class LongSoundNameTest : public StartupFrameTest {
 protected:
  void StartWith(const std::string& ini) {
    for (const std::string& name : {kShort, kLong})
      std::filesystem::copy_file(CHIRRAVA_FIXTURES_DIR "/chirp.chv",
                                 dir.filePath(QString::fromStdString(name + ".chv")).toStdString());
    Start(ini, {dir.path().toStdString(), CHIRRAVA_FIXTURES_DIR});
  }
  bool RefusalShown() const {
    for (const std::string& box : boxes.shown)
      if (box.find(kLong + ".chv: a sound name has at most 39 characters") != std::string::npos)
        return true;
    return false;
  }
  const std::string kShort = std::string(39, 'n');
  const std::string kLong = std::string(45, 'n');
};

TEST_F(LongSoundNameTest, OneFromTheSettingsFileIsRefusedWithTheReasonAndKept) {
  StartWith("[Setup]\nSound=" + kLong + "\n");
  EXPECT_TRUE(RefusalShown());
  EXPECT_EQ(panel->SelectedSound(), "") << "nothing is loaded";
  EXPECT_FALSE(panel->Engine().Engine().Loaded());
  ASSERT_TRUE(frame->close());
  EXPECT_NE(Ini().find("\nSound=" + kLong + "\n"), std::string::npos) << Ini();
}

TEST_F(LongSoundNameTest, OneChosenInTheListIsRefusedWithTheReasonAndNotStored) {
  StartWith("[Setup]\nSound=chirp\n");
  ASSERT_EQ(panel->SelectedSound(), "chirp");
  ASSERT_FALSE(RefusalShown());
  panel->SoundList->setCurrentIndex(panel->SoundModel().RowOf(kLong));
  QCoreApplication::processEvents();
  EXPECT_TRUE(RefusalShown());
  EXPECT_EQ(settings.Sound, "chirp");
  ASSERT_TRUE(frame->close());
  EXPECT_NE(Ini().find("\nSound=chirp\n"), std::string::npos) << Ini();
}

struct MnemonicCase {
  Qt::Key key;
  const char* focused;  // accessible name of the control that takes the focus
};

void PrintTo(const MnemonicCase& c, std::ostream* os) {
  *os << "Alt key for " << c.focused;
}

class MnemonicTable : public FrameTest, public ::testing::WithParamInterface<MnemonicCase> {};

TEST_P(MnemonicTable, AltKeyFocusesItsControl) {
  QApplication::setActiveWindow(frame);
  QTest::keyClick(frame, GetParam().key, Qt::AltModifier);
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_EQ(QApplication::focusWidget()->accessibleName(), QString(GetParam().focused));
}

INSTANTIATE_TEST_SUITE_P(Keys, MnemonicTable,
                         ::testing::Values(MnemonicCase{Qt::Key_T, "Tempo"},
                                           MnemonicCase{Qt::Key_V, "Volume"},
                                           MnemonicCase{Qt::Key_O, "Sound"}));

TEST_F(FrameTest, F1OnAHighlightedMenuItemOpensItsTopicInsteadOfRunningIt) {
  QAction* saveAs = frame->MenuAction(CM_FILESAVEAS);
  auto* menu = qobject_cast<QMenu*>(saveAs->parent());
  ASSERT_NE(menu, nullptr);
  menu->popup(frame->mapToGlobal(QPoint(0, 0)));
  menu->setActiveAction(saveAs);
  QTest::keyClick(menu, Qt::Key_F1);
  QCoreApplication::processEvents();
  EXPECT_EQ(app->Viewer().CurrentTopic(), QStringLiteral("qrc:/help/24334.html"));
  EXPECT_FALSE(menu->isVisible());
  EXPECT_TRUE(boxes.shown.empty());  // the command did not run
  EXPECT_FALSE(app->Help().HelpMode);
}

TEST_F(FrameTest, NoSoundOutputIsReportedOnceAndPlayWorksWhenItIsBack) {
  device.SetFaultHook([](OfflineWaveOut::Op op, const WAVEHDR*) {
    return op == OfflineWaveOut::Op::Open ? MMSYSERR_ALLOCATED : MMSYSERR_NOERROR;
  });
  QTest::mouseClick(panel->PlayButton, Qt::LeftButton);
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(panel->StopButton->Latched());
  device.SetFaultHook(nullptr);
  QTest::mouseClick(panel->PlayButton, Qt::LeftButton);
  EXPECT_TRUE(device.IsOpen());
  EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(FrameTest, AHighlightedMenuItemShowsItsHintInTheStatusBar) {
  QApplication::setActiveWindow(frame);
  for (auto [key, command] :
       {std::pair{Qt::Key_F, CM_FILESAVEAS}, {Qt::Key_F, CM_NEWSOUND}, {Qt::Key_H, CM_HELPABOUT}}) {
    QTest::keyClick(frame, key, Qt::AltModifier);  // the menu bar opens the popup
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    menu->setActiveAction(frame->MenuAction(command));
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), CommandHint(command));
    QTest::keyClick(menu, Qt::Key_Escape);
    QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                      : static_cast<QWidget*>(frame),
                    Qt::Key_Escape);
  }
}

// Every hint and every message of ours is readable in full in the status bar: while one
// shows, the timer box gives way, and the text fits the space the bar draws it in (from 6
// pixels in to 12 before the end, where nothing else is shown).
TEST_F(FrameTest, EveryHintAndMessageFitsTheStatusBar) {
  std::vector<std::string> texts{TrayIcon::kNoTrayText};
  for (const MenuPopupSpec& popup : kMenuBar) {
    texts.emplace_back(PopupHint(popup));
    for (const MenuItemSpec& item : popup.items)
      if (item.command != 0) texts.emplace_back(CommandHint(item.command));
  }
  QStatusBar* bar = frame->statusBar();
  auto* gadget = frame->findChild<QLabel*>(QStringLiteral("TimerGadget"));
  ASSERT_NE(gadget, nullptr);
  settings.TimerData.Enable = 1;
  frame->ApplyTimerSettings();
  ASSERT_TRUE(gadget->isVisible());
  const QFontMetrics fm(bar->font());
  for (const std::string& text : texts) {
    if (text.empty()) continue;  // no hint: the bar stays as it is
    SCOPED_TRACE(text);
    bar->showMessage(QString::fromStdString(text));
    EXPECT_FALSE(gadget->isVisible());
    EXPECT_LE(fm.horizontalAdvance(QString::fromStdString(text)), bar->width() - 18);
  }
  bar->clearMessage();
  EXPECT_TRUE(gadget->isVisible());
  EXPECT_EQ(gadget->text(), QStringLiteral("Tmr"));
}

TEST_F(FrameTest, OnTopFollowsTheSettingEachTimeTheTimerSettingsApply) {
  settings.OnTop = 1;
  frame->ApplyTimerSettings();
  EXPECT_TRUE(frame->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(frame->isVisible());  // changing the hint does not hide the window
  EXPECT_FALSE(frame->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  settings.OnTop = 0;
  frame->ApplyTimerSettings();
  EXPECT_FALSE(frame->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(StartupFrameTest, NoSoundsAnywhereGivesAnEmptyListAndTheLoadersMessage) {
  Start({}, {dir.filePath(QStringLiteral("no-sounds-here")).toStdString()});
  EXPECT_TRUE(panel->Logic().Entries().empty());
  EXPECT_EQ(boxes.shown.size(), 1u);  // initdat says it cannot load
  QTest::mouseClick(panel->PlayButton, Qt::LeftButton);
  EXPECT_FALSE(device.IsOpen());
  EXPECT_TRUE(panel->StopButton->Latched());
  EXPECT_TRUE(frame->close());
}

TEST_F(StartupFrameTest, AReadOnlySettingsFileGivesOneFileErrorAtClose) {
  Start("[Setup]\nVolume=20\n");
  QFile::setPermissions(dir.filePath(QStringLiteral("chirrava.ini")),
                        QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
  EXPECT_EQ(settings.Volume, 20);
  const size_t before = boxes.shown.size();
  EXPECT_TRUE(frame->close());  // the program still closes
  ASSERT_EQ(boxes.shown.size(), before + 1);
  EXPECT_NE(boxes.shown.back().find("File Error"), std::string::npos) << boxes.shown.back();
  EXPECT_EQ(Ini(), "[Setup]\nVolume=20\n");
}

// A save while the program runs that fails says nothing; closing says it, once.
TEST_F(StartupFrameTest, AFailedSaveWhileRunningIsSilentAndClosingReportsIt) {
  Start("[Setup]\nVolume=20\n");
  QFile::setPermissions(dir.filePath(QStringLiteral("chirrava.ini")),
                        QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
  app->Keeper().SetDelay(std::chrono::hours(1));
  const size_t before = boxes.shown.size();
  QTest::keyClick(panel->VolumeSlider, Qt::Key_Up);
  RunUntilIdle();
  ASSERT_TRUE(app->Keeper().Due());
  app->Keeper().SetDelay(std::chrono::milliseconds(10));
  ASSERT_TRUE(RunUntil([this] { return !app->Keeper().Due(); }));  // the delay has passed
  app->Keeper().WaitIdle();
  RunUntilIdle();
  EXPECT_EQ(boxes.shown.size(), before);
  EXPECT_TRUE(frame->close());
  ASSERT_EQ(boxes.shown.size(), before + 1);
  EXPECT_NE(boxes.shown.back().find("File Error"), std::string::npos) << boxes.shown.back();
  EXPECT_EQ(Ini(), "[Setup]\nVolume=20\n");
}

// Closing for a stop signal (logout, kill) must not wait on a box nobody may answer: the
// failed write is reported on standard error with the box's text, and the program still
// closes with the sound stopped. Exit from the menu keeps the box.
TEST_F(StartupFrameTest, AStopSignalsCloseReportsAFailedWriteOnStandardErrorInsteadOfABox) {
  struct Case {
    const char* name;
    bool bySignal;
  };
  // The box's second line names the file and why it could not be written.
  const std::string kWhy = dir.filePath(QStringLiteral("chirrava.ini")).toStdString() +
                           ": read-only (its mode has no write bit)";
  const std::string kLine = "chirrava: File Error: File write not successful. " + kWhy + "\n";
  for (const Case& c : {Case{"Exit from the File menu", false}, Case{"a stop signal", true}}) {
    SCOPED_TRACE(c.name);
    Start("[Setup]\nVolume=20\n");
    QFile::setPermissions(dir.filePath(QStringLiteral("chirrava.ini")), QFile::ReadOwner);
    QTest::mouseClick(panel->PlayButton, Qt::LeftButton);
    ASSERT_TRUE(device.IsOpen());
    const size_t before = boxes.shown.size();
    bool closed = false;
    QObject::connect(frame, &SDIDecFrame::Closed, [&closed] { closed = true; });
    testing::internal::CaptureStderr();
    if (c.bySignal) {
      app->CloseForStopSignal();
    } else {
      frame->MenuAction(CM_EXIT)->trigger();
      QCoreApplication::processEvents();
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(device.IsOpen());
    // The offscreen platform adds notes of its own to standard error: only the line counts.
    size_t lines = 0;
    for (size_t at = err.find(kLine); at != std::string::npos; at = err.find(kLine, at + 1))
      ++lines;
    if (c.bySignal) {
      EXPECT_EQ(boxes.shown.size(), before);
      EXPECT_EQ(lines, 1u) << err;
    } else {
      ASSERT_EQ(boxes.shown.size(), before + 1);
      EXPECT_EQ(boxes.shown.back(), "File Error: File write not successful.\n" + kWhy);
      EXPECT_EQ(lines, 0u) << err;
    }
    EXPECT_EQ(Ini(), "[Setup]\nVolume=20\n");
    app.reset();
  }
}

// A stop signal while a box of the start-up is open (the saved sound cannot be opened, before
// the window shows): the box goes at once, the settings are written, and the start-up ends
// there: no window, and no main loop to run.
TEST(StartupStopTest, AStopSignalWhileAStartUpBoxIsOpenEndsTheStartUp) {
  TSettings settings;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  std::ofstream(dir.filePath(QStringLiteral("chirrava.ini")).toStdString())
      << "[Setup]\nSound=missing\nPlay On Start-up=1\n";
  OfflineWaveOut device;
  NoSaver saver;
  Susurra app(settings, std::make_unique<PosixProfileFiles>(dir.path().toStdString()),
              {CHIRRAVA_FIXTURES_DIR, CHIRRAVA_SOUNDS_BUILD_DIR}, device, saver);
  std::vector<std::string> seen;
  bool signalled = false;
  QTimer stop;
  stop.setInterval(0);
  QObject::connect(&stop, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      if (signalled) {  // it outlived the signal: the user would have to answer it
        seen.push_back("still open");
        box->accept();
        return;
      }
      seen.push_back(box->windowTitle().toStdString());
      signalled = true;
      app.CloseForStopSignal();
    }
  });
  stop.start();
  testing::internal::CaptureStderr();
  const bool started = app.Start();
  testing::internal::GetCapturedStderr();
  stop.stop();
  EXPECT_FALSE(started);
  EXPECT_EQ(seen, std::vector<std::string>{"Chirrava initdat"}) << "one box, closed by the signal";
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_FALSE(app.MainWindow()->isVisible());
  std::ifstream in(dir.filePath(QStringLiteral("chirrava.ini")).toStdString());
  std::stringstream ini;
  ini << in.rdbuf();
  EXPECT_NE(ini.str().find("Volume=50"), std::string::npos)
      << "the settings were written: " << ini.str();
  EXPECT_FALSE(device.IsOpen());
}

TEST_F(FrameTest, ComingForwardRestoresAMinimisedWindow) {
  frame->showMinimized();
  QCoreApplication::processEvents();
  app->ComeForward();
  EXPECT_FALSE(frame->isMinimized());
  EXPECT_TRUE(frame->isVisible());
}

}  // namespace
}  // namespace chv::test

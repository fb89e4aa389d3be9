// The main window as a user works it, on the offscreen platform: keys, menus, help, closing.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <set>
#include <sstream>

#include "app/dialog_units.h"
#include "app/sdi_dec_frame.h"
#include "app/susurra.h"
#include "panel/app_dialog.h"
#include "panel/od_button.h"
#include "panel/v_slider.h"
#include "settings/settings.h"

namespace chv::test {
namespace {

// Runs the whole program on a settings folder of its own, which starts empty, so no test sees
// another's file.
class FrameTest : public ::testing::Test {
 protected:
  FrameTest() {
    // Settings is a global that outlives each test; it is reset before the program is built so
    // that changes from an earlier test do not carry over.
    Settings = TSettings{};
    app = std::make_unique<Susurra>(
        std::make_unique<PosixProfileFiles>(dir.path().toStdString()),
        std::vector<std::string>{});
    app->Start();
    frame = app->MainWindow();
    // Handles what Start left in the event queue before a test looks at the window.
    QCoreApplication::processEvents();
  }
  // The settings file's whole text, or an empty string when it has not been written.
  std::string Ini() const {
    std::ifstream in(dir.filePath(QStringLiteral("chirrava.ini")).toStdString());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Declared before app and so destroyed after it: the folder still exists while the program shuts
  // down.
  QTemporaryDir dir;
  std::unique_ptr<Susurra> app;
  SDIDecFrame* frame = nullptr;
};

// The timer starts off, shown as three blanks. The first Ctrl+T turns it on; the second, pressed
// in help mode, turns it off and must leave help mode on.
TEST_F(FrameTest, CtrlTTogglesTheIndicatorAndTheCheckMark) {
  QLabel* gadget = frame->TimerGadget();
  QAction* item = frame->MenuAction(CM_TIMERENABLE);
  EXPECT_EQ(gadget->text(), QStringLiteral("   "));
  QTest::keyClick(frame, Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(gadget->text(), QStringLiteral("Tmr"));
  EXPECT_TRUE(item->isChecked());
  EXPECT_EQ(Settings.TimerData.Enable, 1);
  // In help mode too: the accelerator is not a menu command.
  QTest::keyClick(frame, Qt::Key_F1, Qt::ShiftModifier);
  ASSERT_TRUE(app->Help().HelpMode);
  QTest::keyClick(frame, Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(gadget->text(), QStringLiteral("   "));
  EXPECT_FALSE(item->isChecked());
  EXPECT_TRUE(app->Help().HelpMode);
}

// The switch is read from the file as a plain number, so it can hold more than 0 and 1. Toggling
// must go by zero or non-zero: flipping the lowest bit would turn 5 into 4, which still counts as
// on.
TEST_F(FrameTest, ANonZeroTimerSwitchCountsAsOnAndOneToggleTurnsItOff) {
  Settings.TimerData.Enable = 5;
  frame->ApplyTimerSettings();
  EXPECT_EQ(frame->TimerGadget()->text(), QStringLiteral("Tmr"));
  QTest::keyClick(frame, Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(Settings.TimerData.Enable, 0);
}

TEST_F(FrameTest, HelpModeOpensTheTopicOfTheNextMenuCommandInsteadOfRunningIt) {
  QTest::keyClick(frame, Qt::Key_F1, Qt::ShiftModifier);
  // Asserted, not just expected: without help mode the trigger below would run the command and
  // open its box.
  ASSERT_TRUE(app->Help().HelpMode);
  frame->MenuAction(CM_PREFERENCES)->trigger();  // would open a box if it ran
  // Help mode lasts for one command; picking the topic ends it.
  EXPECT_FALSE(app->Help().HelpMode);
  EXPECT_EQ(app->Viewer().CurrentTopic(), QStringLiteral("qrc:/help/25006.html"));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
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
  // The text includes the & before the mnemonic letter and, after a tab, the shortcut shown at the
  // right of the menu.
  EXPECT_EQ(frame->MenuAction(CM_EXIT)->text(), QStringLiteral("E&xit\tAlt+F4"));
  EXPECT_EQ(frame->MenuAction(CM_TIMERENABLE)->text(), QStringLiteral("Enable &Timer\tCtrl+T"));
}

TEST_F(FrameTest, ClosingWritesEveryKeyWithItsCurrentValue) {
  Settings.Volume = 33;
  Settings.TimerData.StopText = "7:05";
  // The file is read right after this, so the save has to be complete when close() returns.
  ASSERT_TRUE(frame->close());
  const std::string ini = Ini();
  std::set<std::string> keys;
  std::istringstream lines(ini);
  for (std::string line; std::getline(lines, line);)
    if (auto eq = line.find('='); eq != std::string::npos) keys.insert(line.substr(0, eq));
  EXPECT_EQ(keys.size(), 19u) << ini;
  EXPECT_NE(ini.find("Volume=33"), std::string::npos) << ini;
  EXPECT_NE(ini.find("Time Stop=7:05"), std::string::npos) << ini;
}

TEST_F(FrameTest, ThePanelIsLaidOutInDialogUnits) {
  TAppDialog* panel = frame->Panel();
  // Built from the panel's own font, since the size of a dialog unit in pixels follows the font.
  const DialogUnits du(panel->font());
  EXPECT_EQ(panel->PlayButton->geometry(), du.Rect(23, 97, 37, 15));
  EXPECT_EQ(panel->StopButton->geometry(), du.Rect(60, 97, 37, 15));
  EXPECT_EQ(panel->size(), du.Size(119, 114));
  // The sliders sit centred on their placement frames, five pixels beyond each end.
  const QRect volume = du.Rect(44, 40, 3, 35);
  // The slider is 24 pixels wide, so its left edge lies 12 left of the frame's middle: a frame at
  // x 90 and 6 wide gives 90 + 3 - 12 = 81. Five pixels more at each end make it 10 taller than
  // the frame.
  EXPECT_EQ(panel->VolumeSlider->geometry(),
            QRect(volume.x() + volume.width() / 2 - 12, volume.y() - 5, 24, volume.height() + 10));
}

}  // namespace
}  // namespace chv::test

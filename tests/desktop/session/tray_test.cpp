// The tray icon as the user meets it: its menu, its tooltip, closing into it and starting in
// it, and what happens on a desktop without a notification area.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "control/commands.h"
#include "desktop/session/tray_icon.h"
#include "desktop/prefs/preferences_sheet.h"
#include "desktop/prefs/general_page.h"
#include "tests/desktop/desktop_fixture.h"
#include "tests/support/scoped_env.h"

namespace chv::test {
namespace {

// Start-up text for the tests that need the icon on from the start; the others write their own,
// with the key left out or more keys added.
constexpr const char* kTrayOn = "[Setup]\nSound=rain\nTrayIcon=1\n";

TEST_F(DesktopTest, TheTrayMenuHasItsFourCommandsAndEachDoesItsJob) {
  // Stands in for the desktop's answer on whether there is a notification area, so the result does
  // not depend on where the test runs. It is set before Start, which already decides whether the
  // icon is shown.
  TrayIcon::SetAvailableForTests([] { return true; });
  WriteIni(kTrayOn);
  Start();
  ASSERT_TRUE(Tray().Shown());
  QStringList texts;
  // A separator is written as "-", so the comparison also fixes its place between About and Exit.
  // The & in the texts marks the keyboard mnemonic and is part of the action's text.
  for (QAction* a : Tray().Menu()->actions()) texts << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(texts,
            QStringList({"&Open", "&Toggle sound", "&About Chirrava...", "-", "E&xit Chirrava"}));

  // Toggle sound: what "Toggle Play" does, twice.
  Tray().MenuAction(CM_TRAYTOGGLE)->trigger();
  // The toggle is checked only after a turn of the event loop, which handles what the command
  // posted. Open and About below are checked straight after trigger(), so their effect has to come
  // within the call.
  QCoreApplication::processEvents();
  EXPECT_TRUE(Playing());
  EXPECT_EQ(Panel().Pressed(), kPlayButtonId);
  Tray().MenuAction(CM_TRAYTOGGLE)->trigger();
  QCoreApplication::processEvents();
  EXPECT_FALSE(Playing());
  EXPECT_EQ(Panel().Pressed(), kStopButtonId);

  // Open shows the hidden window; About runs the About command over it.
  frame->hide();
  Tray().MenuAction(CM_TRAYOPEN)->trigger();
  EXPECT_TRUE(frame->isVisible());
  int abouts = 0;
  // Replaces the About command's handler with a counter: no dialog opens, and the count shows that
  // the tray item runs the command from the shared table. The window is hidden again first, so
  // About itself has to bring it back.
  app->Commands().Set(CM_HELPABOUT, [&] { ++abouts; });
  frame->hide();
  Tray().MenuAction(CM_TRAYABOUT)->trigger();
  EXPECT_EQ(abouts, 1);
  EXPECT_TRUE(frame->isVisible());

  // Exit is the normal shutdown, tray or not: the sound stops and the settings are written.
  Tray().MenuAction(CM_TRAYTOGGLE)->trigger();
  QCoreApplication::processEvents();
  ASSERT_TRUE(Playing());
  Tray().MenuAction(CM_TRAYEXIT)->trigger();
  QCoreApplication::processEvents();
  EXPECT_TRUE(closed);
  EXPECT_FALSE(Playing());
  EXPECT_NE(Ini().find("TrayIcon=1"), std::string::npos) << Ini();
}

TEST_F(DesktopTest, ClosingTheWindowHidesItInTheTrayAndTheSoundGoesOn) {
  TrayIcon::SetAvailableForTests([] { return true; });
  WriteIni(kTrayOn);
  Start();
  Tray().MenuAction(CM_TRAYTOGGLE)->trigger();
  QCoreApplication::processEvents();
  ASSERT_TRUE(Playing());
  // Read after the sound has started, so the comparison below covers only what hiding the window
  // might write.
  const std::string before = Ini();

  // The window system's close (the close button).
  EXPECT_TRUE(app->Desktop().HideOnClose(true));
  EXPECT_FALSE(frame->isVisible());
  EXPECT_FALSE(closed);
  EXPECT_TRUE(Playing());
  EXPECT_EQ(Ini(), before) << "hiding is not closing: nothing is written";

  // A click on the icon brings it back, another hides it.
  Tray().Activate();
  EXPECT_TRUE(frame->isVisible());
  Tray().Activate();
  EXPECT_FALSE(frame->isVisible());

  // The program's own close (Exit, Ctrl+Q, a stop signal) still ends it.
  EXPECT_FALSE(app->Desktop().HideOnClose(false));
  // The second Activate left the window hidden, so this also shows that Exit works with no window
  // on the screen.
  app->Commands().Dispatch(CM_EXIT, CommandTable::Source::Menu);
  QCoreApplication::processEvents();
  EXPECT_TRUE(closed);
  EXPECT_FALSE(Playing());
}

TEST_F(DesktopTest, WithoutTheOptionClosingTheWindowEndsTheProgram) {
  TrayIcon::SetAvailableForTests([] { return true; });
  // The TrayIcon key is left out while a notification area is reported, so the missing option
  // alone accounts for both refusals below.
  WriteIni("[Setup]\nSound=rain\n");
  Start();
  EXPECT_FALSE(Tray().Shown());
  EXPECT_FALSE(app->Desktop().HideOnClose(true));
}

TEST_F(DesktopTest, TheTooltipNamesTheSoundAndFollowsPlayAndStop) {
  TrayIcon::SetAvailableForTests([] { return true; });
  WriteIni(kTrayOn);
  Start();
  EXPECT_EQ(Tray().ToolTip(), QStringLiteral("Chirrava: rain (stopped)"));
  // The message goes straight to the panel, not through the tray menu, so the tooltip has to
  // follow the sound's state rather than the tray's own command.
  frame->Panel()->Poster().PostMessage({UM_TOGGLEPLAY, 0, 0});
  QCoreApplication::processEvents();
  EXPECT_EQ(Tray().ToolTip(), QStringLiteral("Chirrava: rain (playing)"));
  // Another sound chosen in the list while playing.
  Choose("cricket");
  EXPECT_EQ(Tray().ToolTip(), QStringLiteral("Chirrava: cricket (playing)"));
  frame->Panel()->Poster().PostMessage({UM_TOGGLEPLAY, 0, 0});
  QCoreApplication::processEvents();
  EXPECT_EQ(Tray().ToolTip(), QStringLiteral("Chirrava: cricket (stopped)"));
}

TEST_F(DesktopTest, MinimiseAtStartUpWithTheTrayStartsHiddenInTheTray) {
  TrayIcon::SetAvailableForTests([] { return true; });
  WriteIni("[Setup]\nSound=rain\nTrayIcon=1\nMinimize On Start-up=1\nPlay On Start-up=1\n");
  Start();
  QCoreApplication::processEvents();
  // Hidden, not minimised: with the icon shown, the same Minimize On Start-up=1 takes the window
  // off the screen altogether. The next test has the other outcome, where no icon can be shown.
  EXPECT_FALSE(frame->isVisible());
  EXPECT_TRUE(Tray().Shown());
  EXPECT_FALSE(closed);
  EXPECT_TRUE(Playing()) << "play at start-up still plays, hidden";
}

TEST_F(DesktopTest, WithoutANotificationAreaTheOptionChangesNothingAndSaysWhyOnce) {
  TrayIcon::SetAvailableForTests([] { return false; });
  WriteIni("[Setup]\nSound=rain\nTrayIcon=1\nMinimize On Start-up=1\n");
  Start();
  QCoreApplication::processEvents();
  EXPECT_FALSE(Tray().Shown());
  EXPECT_TRUE(frame->isVisible());
  EXPECT_TRUE(frame->isMinimized()) << "minimised, as without the option";
  const QString told = frame->statusBar()->currentMessage();
  EXPECT_EQ(told, QString::fromUtf8(TrayIcon::kNoTrayText));
  // Closing ends the program rather than hide a window that nothing could bring back.
  EXPECT_FALSE(app->Desktop().HideOnClose(true));
  // The old text is cleared first, or it would look the same as a second telling. The option is
  // still on and the area still absent, so UpdateTrayIcon meets the same condition again and has
  // to stay silent.
  frame->statusBar()->clearMessage();
  frame->UpdateTrayIcon();
  EXPECT_TRUE(frame->statusBar()->currentMessage().isEmpty()) << "said once";
}

TEST_F(DesktopTest, TheGeneralPagesTrayBoxIsOfferedAndTurnsTheIconOnAndOff) {
  TrayIcon::SetAvailableForTests([] { return true; });
  WriteIni("[Setup]\nSound=rain\n");
  Start();
  // The order matters: the file has no TrayIcon key, so the first pass finds the box clear and
  // turns it on, and the second finds it ticked by the first and turns it off. That is why the box
  // starts as !on both times.
  for (const bool on : {true, false}) {
    OptionsSheet sheet(app->Preferences(), settings, frame);
    // Shown before the checks because isVisible() is false for a child of a window that is not
    // shown.
    sheet.show();
    QCheckBox* box = sheet.General()->CheckBox(307);
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->isChecked(), !on);
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::mouseClick(sheet.Buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(settings.TrayIcon, on ? 1 : 0);
    EXPECT_EQ(Tray().Shown(), on) << "the icon follows the page's OK at once";
  }
}

TEST_F(DesktopTest, StartWithTheDesktopWritesAndRemovesTheAutostartEntry) {
  const std::string config = dir.filePath(QStringLiteral("xdg-config")).toStdString();
  // Keeps the autostart entry inside the test's own folder, away from the real one of whoever runs
  // the test. It is set before Start because start-up acts on this setting too.
  ScopedEnv xdg("XDG_CONFIG_HOME", config.c_str());
  const std::string entry = config + "/autostart/chirrava.desktop";
  WriteIni("[Setup]\nSound=rain\n");
  Start();
  auto setBox = [&](bool on) {
    OptionsSheet sheet(app->Preferences(), settings, frame);
    sheet.show();
    QCheckBox* box = sheet.General()->CheckBox(309);
    EXPECT_EQ(box->text(), QStringLiteral("&Start with the desktop"));
    // A click flips the box, so it is clicked only when its state differs from the one wanted; OK
    // is pressed either way.
    if (box->isChecked() != on) QTest::mouseClick(box, Qt::LeftButton);
    QTest::mouseClick(sheet.Buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
  };
  setBox(true);
  EXPECT_EQ(settings.StartWithDesktop, 1);
  EXPECT_TRUE(std::filesystem::exists(entry));
  setBox(false);
  EXPECT_EQ(settings.StartWithDesktop, 0);
  EXPECT_FALSE(std::filesystem::exists(entry));

  // Where the entry cannot be written, the user is told and the setting stays off.
  std::filesystem::remove_all(config + "/autostart");
  std::ofstream(config + "/autostart") << "a file where the folder goes";
  setBox(true);
  ASSERT_EQ(boxes.shown.size(), 1u);
  // rfind with position 0 can match only at the start, so this tests for a prefix and leaves the
  // rest of the message open.
  EXPECT_EQ(boxes.shown[0].rfind("Start with the desktop: ", 0), 0u) << boxes.shown[0];
  EXPECT_EQ(settings.StartWithDesktop, 0);
  frame->close();
  QCoreApplication::processEvents();
  EXPECT_NE(Ini().find("[Desktop]\nStart With Desktop=0\n"), std::string::npos) << Ini();
}

// The program's own file as start-up reads it, edited by hand (or written by an older version
// without the section): the entry follows what it says, whatever was there before.
TEST_F(DesktopTest, StartUpPutsTheFilesStartWithTheDesktopIntoEffect) {
  const std::string config = dir.filePath(QStringLiteral("xdg-config")).toStdString();
  const ScopedEnv xdg("XDG_CONFIG_HOME", config.c_str());
  const std::string entry = config + "/autostart/chirrava.desktop";
  // entryBefore says whether an entry is put there before start-up; entryAfter is both whether one
  // must exist afterwards and the expected value of the setting.
  struct Case {
    const char* name;
    const char* ini;
    bool entryBefore;
    bool entryAfter;
  } const cases[] = {
      {"turned on by hand", "[Desktop]\nStart With Desktop=1\n", false, true},
      {"turned off by hand", "[Desktop]\nStart With Desktop=0\n", true, false},
      {"a file without the section", "[Setup]\nSound=rain\n", true, false},
      {"on, and the entry there", "[Desktop]\nStart With Desktop=1\n", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous pass's program goes before its folder is removed and its settings file
    // rewritten, so each case starts from its own state alone.
    app.reset();
    std::filesystem::remove_all(config);
    if (c.entryBefore) {
      std::filesystem::create_directories(config + "/autostart");
      // The entry names another program's path, so one left untouched can be told from one written
      // anew. In the last case an entry exists before and after, and only the text check below
      // shows that it was rewritten.
      std::ofstream(entry) << "[Desktop Entry]\nExec=/elsewhere/chirrava\n";
    }
    WriteIni(c.ini);
    Start();
    EXPECT_EQ(std::filesystem::exists(entry), c.entryAfter);
    EXPECT_EQ(settings.StartWithDesktop, c.entryAfter ? 1 : 0);
    if (c.entryAfter) {
      std::ifstream in(entry);
      std::stringstream text;
      text << in.rdbuf();
      EXPECT_EQ(text.str().find("/elsewhere"), std::string::npos)
          << "the entry starts this program";
    }
    EXPECT_TRUE(boxes.shown.empty());
  }
}

TEST_F(DesktopTest, UpdateTrayIconFollowsTheSetting) {
  TrayIcon::SetAvailableForTests([] { return true; });
  WriteIni("[Setup]\nSound=rain\n");
  Start();
  EXPECT_FALSE(Tray().Shown());
  // The field is changed directly, with no sheet and no file involved, so UpdateTrayIcon has to
  // bring the icon into line by itself, first on and then off.
  settings.TrayIcon = 1;
  frame->UpdateTrayIcon();
  EXPECT_TRUE(Tray().Shown());
  settings.TrayIcon = 0;
  frame->UpdateTrayIcon();
  EXPECT_FALSE(Tray().Shown());
}

}  // namespace
}  // namespace chv::test

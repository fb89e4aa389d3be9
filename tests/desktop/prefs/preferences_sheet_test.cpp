// The Preferences sheet as a user works it, on the offscreen platform.
#include "desktop/prefs/preferences_sheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "desktop/prefs/general_page.h"
#include "desktop/prefs/saver_page.h"
#include "desktop/prefs/timer_page.h"
#include "settings/settings.h"
#include "tests/support/recording_boxes.h"

namespace chv {
namespace {

// Drives the real sheet with simulated mouse and key events and checks three things: the settings
// it writes back, the calls it makes on its host, and the message boxes it raises. The fixture
// keeps one settings object and one recording host for a whole test, while Open() builds a fresh
// sheet over them, so a test can close the sheet and reopen it to see what was stored. Widgets are
// reached through the pages by numeric id. Host calls are kept as strings in the order they come,
// so a test can compare sequence as well as content.
class FakeHost final : public PreferencesHost {
 public:
  void PostStopSound() override { log.push_back("stop"); }
  void SetTopmost(bool on) override {
    // Visibility is sampled at the moment of the call, which lets a test prove that the window
    // order changes before the sheet closes. With no sheet set, the plain text is logged.
    log.push_back(std::string(on ? "topmost" : "not topmost") +
                  (sheet && sheet->isVisible() ? " while open" : ""));
  }
  bool HasTrayIcon() const override { return tray; }
  void UpdateTrayIcon() override { log.push_back("tray"); }
  void ApplyTimerSettings() override { log.push_back("apply timer"); }
  MessageBoxes& Boxes() override { return boxes; }

  std::vector<std::string> log;
  test::RecordingBoxes boxes;
  bool tray = false;
  // Not owned. Open() points it at the current sheet; it stays null when a test runs the command
  // itself.
  QWidget* sheet = nullptr;
};

// Until condition holds, for events such as a mnemonic's delayed click; fails after 5 s.
bool WaitFor(const std::function<bool()>& condition) {
  QDeadlineTimer deadline(5000);
  // The condition is tested before the deadline, so one that already holds passes without running
  // events, and events handled in the last round still count.
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// The third timer value is 7, not 1, so a test can tell a tick that was rewritten as 1 from one
// left alone. The two screen values, 1 and -1, select buttons 401 and 406.
TSettings Sample() {
  TSettings s;
  s.Volume = 40;
  s.Tempo = 60;
  s.Sound = "rain";
  s.TimerData = {1, 0, 7, "30", "", "12", "7:30 am", "", 1};
  s.ScreenActive = 1;
  s.ScreenInactive = -1;
  return s;
}

class OptionsSheetTest : public ::testing::Test {
 protected:
  // The sheet on screen and active, as the command leaves it.
  OptionsSheet& Open() {
    // A second call destroys the sheet before it, so widget pointers taken from the old one must
    // be fetched again.
    sheet = std::make_unique<OptionsSheet>(host, settings, nullptr);
    host.sheet = sheet.get();
    sheet->show();
    sheet->activateWindow();
    // Focus checks depend on an active window: QApplication::focusWidget() is null while none is
    // active. EXPECT is used because ASSERT cannot leave a function that returns a value.
    EXPECT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    return *sheet;
  }
  void ShowPage(int index) {
    sheet->Tabs()->setCurrentIndex(index);
    QCoreApplication::processEvents();
  }
  // Clicks near the top left corner, on the box or radio mark. The default is the widget's centre,
  // which can miss the part that reacts when the widget is wider than its text.
  void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, 4)); }
  void ClickOk() { Click(sheet->Buttons()->button(QDialogButtonBox::Ok)); }
  void ClickCancel() { Click(sheet->Buttons()->button(QDialogButtonBox::Cancel)); }
  // Goes through key events because setText() would bypass a validator. Empty text leaves the
  // field cleared.
  void Retype(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }

  // Declared before the sheet, as is the host, so that both outlive it: members are destroyed in
  // reverse order.
  TSettings settings = Sample();
  FakeHost host;
  std::unique_ptr<OptionsSheet> sheet;
};

// Fixes the page order that the other tests rely on when they call ShowPage(0), (1) or (2).
TEST_F(OptionsSheetTest, PagesCaptionsAndButtons) {
  OptionsSheet& s = Open();
  EXPECT_EQ(s.windowTitle(), QStringLiteral("Options"));
  ASSERT_EQ(s.Tabs()->count(), 3);
  EXPECT_EQ(s.Tabs()->tabText(0), QStringLiteral("General"));
  EXPECT_EQ(s.Tabs()->tabText(1), QStringLiteral("Timer"));
  EXPECT_EQ(s.Tabs()->tabText(2), QStringLiteral("Screen Saver"));
  EXPECT_EQ(s.Tabs()->currentIndex(), 0);
  EXPECT_EQ(s.Buttons()->buttons().size(), 2);
  EXPECT_EQ(s.General()->CheckBox(302)->text(), QStringLiteral("&Play at start-up"));
  EXPECT_EQ(s.General()->CheckBox(300)->text(), QStringLiteral("&Minimize at start-up"));
  EXPECT_EQ(s.General()->CheckBox(308)->text(), QStringLiteral("&Always on top"));
}

TEST_F(OptionsSheetTest, AlwaysOnTopTakesEffectOnOkBeforeTheSheetCloses) {
  Open();
  QCheckBox* onTop = sheet->General()->CheckBox(308);
  EXPECT_FALSE(onTop->isChecked());
  Click(onTop);
  EXPECT_TRUE(host.log.empty()) << "nothing before OK";
  ClickOk();
  EXPECT_EQ(settings.OnTop, 1);
  // The tray update comes first, then the window order, with the sheet still visible.
  EXPECT_EQ(host.log, (std::vector<std::string>{"tray", "topmost while open"}));
  EXPECT_EQ(sheet->result(), QDialog::Accepted);
  EXPECT_FALSE(sheet->isVisible());
}

TEST_F(OptionsSheetTest, GeneralOptionsTravelBothWaysAndTheHiddenTrayBoxKeepsItsValue) {
  settings.PlayOnStartup = 1;
  settings.TrayIcon = 1;
  settings.OnTop = 1;
  Open();
  TSetApp* page = sheet->General();
  EXPECT_TRUE(page->CheckBox(302)->isChecked());
  EXPECT_FALSE(page->CheckBox(300)->isChecked());
  EXPECT_TRUE(page->CheckBox(308)->isChecked());
  // General is the current page here, so an invisible box means the box itself is hidden, not its
  // page. Its stored 1 must still survive OK.
  EXPECT_FALSE(page->CheckBox(307)->isVisible());
  Click(page->CheckBox(302));
  Click(page->CheckBox(300));
  ClickOk();
  EXPECT_EQ(settings.PlayOnStartup, 0);
  EXPECT_EQ(settings.MinimizeOnStartup, 1);
  EXPECT_EQ(settings.TrayIcon, 1);
  EXPECT_EQ(settings.OnTop, 1);
  EXPECT_EQ(host.log, std::vector<std::string>{"tray"}) << "OnTop unchanged: no z-order change";

  // The new answer is seen by a newly built sheet; the box then works like the others and its
  // change is stored.
  host.tray = true;
  Open();
  EXPECT_TRUE(sheet->General()->CheckBox(307)->isVisible());
  Click(sheet->General()->CheckBox(307));
  ClickOk();
  EXPECT_EQ(settings.TrayIcon, 0);
}

TEST_F(OptionsSheetTest, FadeOutBoxIsStoredOnOkOnlyAndReachedByItsMnemonic) {
  Open();
  QCheckBox* fade = sheet->General()->CheckBox(310);
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->text(), QStringLiteral("&Fade out when the timer stops"));
  EXPECT_FALSE(fade->isChecked());
  // On the page, whole, and clear of the other boxes.
  const QRect page = sheet->General()->rect();
  EXPECT_TRUE(page.contains(fade->geometry())) << "cut off by the page's edge";
  for (const int id : {302, 300, 307, 308, 309})
    EXPECT_FALSE(fade->geometry().intersects(sheet->General()->CheckBox(id)->geometry())) << id;
  EXPECT_GE(fade->width(), fade->sizeHint().width()) << "its text does not fit";

  Click(fade);
  ClickCancel();
  EXPECT_EQ(settings.FadeOutOnTimerStop, 0) << "Cancel keeps the old value";

  Open();
  Click(sheet->General()->CheckBox(310));
  ClickOk();
  EXPECT_EQ(settings.FadeOutOnTimerStop, 1);

  Open();
  // Fetched again because Open() has replaced the sheet that the earlier pointer belonged to.
  fade = sheet->General()->CheckBox(310);
  EXPECT_TRUE(fade->isChecked());
  QTest::keyClick(sheet.get(), Qt::Key_F, Qt::AltModifier);
  EXPECT_TRUE(WaitFor([&] { return !fade->isChecked(); }));
  ClickOk();
  EXPECT_EQ(settings.FadeOutOnTimerStop, 0);
}

TEST_F(OptionsSheetTest, MnemonicsReachTheirControls) {
  Open();
  QTest::keyClick(sheet.get(), Qt::Key_M, Qt::AltModifier);
  EXPECT_TRUE(WaitFor([&] { return sheet->General()->CheckBox(300)->isChecked(); }));

  ShowPage(1);
  // A label's mnemonic moves the focus at once, so no wait is needed here, unlike the delayed
  // click of a box or radio button.
  QTest::keyClick(sheet.get(), Qt::Key_S, Qt::AltModifier);  // "average &sleep minutes"
  EXPECT_EQ(QApplication::focusWidget(), sheet->Timer()->Edit(176));
  QTest::keyClick(sheet.get(), Qt::Key_O, Qt::AltModifier);  // "st&op time"
  EXPECT_EQ(QApplication::focusWidget(), sheet->Timer()->Edit(178));

  ShowPage(2);
  QTest::keyClick(sheet.get(), Qt::Key_P, Qt::AltModifier);  // "Sto&p sound"
  EXPECT_TRUE(WaitFor([&] { return sheet->Saver()->Radio(406)->isChecked(); }));
  // "S&top sound" and "Star&t sound" share their letter: it moves the focus between them.
  QTest::keyClick(sheet.get(), Qt::Key_T, Qt::AltModifier);
  QWidget* first = QApplication::focusWidget();
  QTest::keyClick(sheet.get(), Qt::Key_T, Qt::AltModifier);
  // Which button gets the focus first does not matter. Had the focus stayed put, the set would
  // hold one element and the comparison would fail.
  const std::set<QWidget*> both = {first, QApplication::focusWidget()};
  EXPECT_EQ(both, (std::set<QWidget*>{sheet->Saver()->Radio(402), sheet->Saver()->Radio(405)}));
}

TEST_F(OptionsSheetTest, TimerEditsAdmitOnlyTheirCharactersAndNine) {
  Open();
  ShowPage(1);
  struct Case {
    int id;
    const char* typed;
    const char* kept;
  };
  // Characters are filtered one by one as they are typed, without judging the result: the letter O
  // in "11:3O PM" is dropped and "11:3 PM" stays. Field 176 shows the length limit, keeping nine
  // of ten digits.
  const Case cases[] = {
      {174, "1a2-3.", "123"},        {175, "+45", "+45"},          {176, "1234567890", "123456789"},
      {177, "7:05 pmX!", "7:05 pm"}, {178, "11:3O PM", "11:3 PM"},
  };
  for (const Case& c : cases) {
    QLineEdit* edit = sheet->Timer()->Edit(c.id);
    Retype(edit, QString::fromUtf8(c.typed));
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.kept)) << c.id;
  }
}

TEST_F(OptionsSheetTest, TimerPageRefuses10000AndCancelKeepsTheOldBlock) {
  const TSettings before = settings;
  Open();
  Click(sheet->General()->CheckBox(308));  // a change on another page, not to be stored
  ShowPage(1);
  TSetTimer* page = sheet->Timer();
  EXPECT_EQ(page->Edit(174)->text(), QStringLiteral("30"));
  // All five digits fit in the field, so the range is checked on OK and not during typing.
  Retype(page->Edit(174), QStringLiteral("10000"));
  Click(page->CheckBox(180));
  ShowPage(0);  // OK from another page: the Timer page comes forward
  ClickOk();

  ASSERT_EQ(host.boxes.shown.size(), 1u);
  EXPECT_EQ(host.boxes.shown[0].Line(),
            "Chirrava: Fixed play length: enter a whole number of minutes from 0 to 9999.");
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_EQ(sheet->Tabs()->currentWidget(), page);
  EXPECT_EQ(QApplication::focusWidget(), page->Edit(174));
  // A refusal on one page holds back the whole sheet: the Always on top click on General is not
  // stored either.
  EXPECT_EQ(settings, before);

  ClickCancel();
  EXPECT_EQ(sheet->result(), QDialog::Rejected);
  EXPECT_EQ(settings, before);
  EXPECT_TRUE(host.log.empty());
}

TEST_F(OptionsSheetTest, TimerOkStoresChecksAsZeroOrOneAndTextsAsTyped) {
  Open();
  ShowPage(1);
  TSetTimer* page = sheet->Timer();
  EXPECT_TRUE(page->CheckBox(181)->isChecked()) << "7 shows as ticked";
  EXPECT_TRUE(page->CheckBox(188)->isChecked());
  Retype(page->Edit(174), QString());
  Retype(page->Edit(175), QStringLiteral("+45"));
  Retype(page->Edit(178), QStringLiteral("25:99"));
  Click(page->CheckBox(188));
  ClickOk();
  EXPECT_EQ(sheet->result(), QDialog::Accepted);
  // The third value goes from 7 to 1 though its box was not touched, because OK rewrites a page
  // that was shown. An empty length and the impossible time "25:99" are accepted and kept as text.
  EXPECT_EQ(settings.TimerData, (TimerSettings{1, 0, 1, "", "+45", "12", "7:30 am", "25:99", 0}));
}

// The values chosen would not survive a visit to their pages: a shown Screen Saver page, for
// instance, turns an active value of 5 into 0. Finding them unchanged proves that OK left those
// pages out.
TEST_F(OptionsSheetTest, APageNeverShownChangesNothing) {
  settings.TimerData.FixedLengthOn = 7;
  settings.TimerData.FixedMinutes = "abc";  // would be refused, were the page asked
  settings.ScreenActive = 5;
  const TSettings before = settings;
  Open();
  ClickOk();
  EXPECT_EQ(sheet->result(), QDialog::Accepted);
  EXPECT_TRUE(host.boxes.shown.empty());
  EXPECT_EQ(settings, before);
}

TEST_F(OptionsSheetTest, ScreenSaverPageRoundTrips) {
  struct Case {
    int16_t active, inactive;
    std::vector<int> selected;  // the buttons shown on
    int click;                  // 0: none
    int16_t activeAfter, inactiveAfter;
  };
  // Active 1, -1 and 0 stand for buttons 401, 402 and 403; inactive 1, -1 and 0 for 405, 406 and
  // 407. In the last row neither value has a button; clicking 401 gives active 1, and inactive -3
  // becomes 0.
  const Case cases[] = {
      {-1, 0, {402, 407}, 0, -1, 0},
      {0, 0, {403, 407}, 0, 0, 0},
      {1, -1, {401, 406}, 407, 1, 0},
      // Only a hand-edited file holds such a value: no button, 0 unless the user picks one.
      {5, 1, {405}, 0, 0, 1},
      {5, -3, {}, 401, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.active << " " << c.inactive);
    settings.ScreenActive = c.active;
    settings.ScreenInactive = c.inactive;
    Open();
    // Needed for the values to be stored at all, since OK skips a page that was not shown.
    ShowPage(2);
    for (int id : {401, 402, 403, 405, 406, 407}) {
      const bool on = std::find(c.selected.begin(), c.selected.end(), id) != c.selected.end();
      EXPECT_EQ(sheet->Saver()->Radio(id)->isChecked(), on) << id;
    }
    if (c.click != 0) Click(sheet->Saver()->Radio(c.click));
    ClickOk();
    EXPECT_EQ(settings.ScreenActive, c.activeAfter);
    EXPECT_EQ(settings.ScreenInactive, c.inactiveAfter);
  }
}

TEST_F(OptionsSheetTest, TheCommandStopsTheSoundAndRebuildsTheTimerWhicheverWayItCloses) {
  for (auto button : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel}) {
    host.log.clear();
    // Queued before the command because the command blocks until the sheet closes; the timer fires
    // inside the sheet's own event loop and works it from there.
    QTimer::singleShot(0, [&] {
      auto* open = qobject_cast<OptionsSheet*>(QApplication::activeModalWidget());
      ASSERT_NE(open, nullptr);
      host.log.push_back("sheet open");
      Click(open->General()->CheckBox(302));
      Click(open->Buttons()->button(button));
    });
    CmPreferences(host, settings, nullptr);
    EXPECT_EQ(host.log.front(), "stop");
    EXPECT_EQ(host.log[1], "sheet open");
    // First and last entries are checked instead of the whole log, because OK adds host calls of
    // its own in between.
    EXPECT_EQ(host.log.back(), "apply timer");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
  // The OK round runs first and turns 0 into 1. The Cancel round then unticks the box, and the 1
  // stays.
  EXPECT_EQ(settings.PlayOnStartup, 1) << "changed by OK, not by Cancel";
}

}  // namespace
}  // namespace chv

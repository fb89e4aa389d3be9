// The program's windows laid out in English and in every language it ships: the main window
// (its panel, menu bar, status bar and the menus' hints), the Sound Layers window, New Sound
// from Recording, each page of the Preferences sheet and the About box. A translation that does not
// fit its control fails here, with the text, the room it needs and the room it has; the boxes stay
// as they are, the translation is what is shortened.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <functional>

#include "control/version_block.h"
#include "desktop/about/about_box.h"
#include "desktop/kit/translation.h"
#include "desktop/newsound/new_sound_dialog.h"
#include "desktop/panel/layers_window.h"
#include "desktop/prefs/preferences_host.h"
#include "desktop/prefs/preferences_sheet.h"
#include "desktop/windows/new_sound_command.h"
#include "tests/desktop/desktop_fixture.h"
#include "tests/desktop/text_fit.h"
#include "tests/support/recording_boxes.h"

namespace chv::test {
namespace {

class QuietHost final : public PreferencesHost {
 public:
  void PostStopSound() override {}
  void SetTopmost(bool) override {}
  bool HasTrayIcon() const override { return true; }
  void UpdateTrayIcon() override {}
  void ApplyTimerSettings() override {}
  MessageBoxes& Boxes() override { return boxes; }
  RecordingBoxes boxes;
};

// The measure itself: for each kind of control, a text that fits its box passes and a longer
// one fails, naming the text.
TEST(TextFit, FindsTheTextThatRunsPastEachKindOfControl) {
  const QString fits = QStringLiteral("Ab");
  const QString clipped = QStringLiteral("A text far too long for a box of this size");
  struct Case {
    const char* kind;
    std::function<void(QWidget& window, const QString& text)> make;
  } const cases[] = {
      {"label",
       [](QWidget& w, const QString& t) { (new QLabel(t, &w))->setGeometry(4, 4, 60, 20); }},
      {"two-line label",
       [](QWidget& w, const QString& t) {
         (new QLabel(QStringLiteral("Ab\n") + t, &w))->setGeometry(4, 4, 60, 80);
       }},
      {"wrapped label",
       [](QWidget& w, const QString& t) {
         auto* l = new QLabel(t + QStringLiteral(" ") + t, &w);
         l->setWordWrap(true);
         l->setGeometry(4, 4, 120, t.size() > 10 ? 30 : 60);
       }},
      {"check box",
       [](QWidget& w, const QString& t) { (new QCheckBox(t, &w))->setGeometry(4, 4, 60, 20); }},
      {"radio button",
       [](QWidget& w, const QString& t) { (new QRadioButton(t, &w))->setGeometry(4, 4, 60, 20); }},
      {"push button",
       [](QWidget& w, const QString& t) { (new QPushButton(t, &w))->setGeometry(4, 4, 60, 24); }},
      {"group box",
       [](QWidget& w, const QString& t) { (new QGroupBox(t, &w))->setGeometry(4, 4, 60, 40); }},
      {"tabs",
       [](QWidget& w, const QString& t) {
         auto* tabs = new QTabWidget(&w);
         tabs->addTab(new QWidget, t);
         tabs->addTab(new QWidget, QStringLiteral("B"));
         tabs->setGeometry(4, 4, 90, 60);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    for (const QString& text : {fits, clipped}) {
      QWidget window;
      window.resize(200, 200);
      c.make(window, text);
      window.show();
      QCoreApplication::processEvents();
      const std::vector<ClippedText> found = ClippedTexts(&window);
      if (text == fits) {
        for (const ClippedText& f : found) ADD_FAILURE() << "fits, but: " << f.Line();
      } else {
        ASSERT_FALSE(found.empty());
        EXPECT_TRUE(found.front().text.contains(clipped)) << found.front().Line();
        EXPECT_GT(found.front().needs, found.front().has);
      }
    }
  }
  // A menu bar too narrow for its titles, and a hint wider than the status bar.
  for (const QString& text : {fits, clipped}) {
    QMainWindow window;
    QMenu* menu = window.menuBar()->addMenu(text);
    menu->addAction(QStringLiteral("&Open"))->setStatusTip(text);
    window.statusBar();
    window.setCentralWidget(new QWidget);
    window.setFixedSize(120, 100);
    window.show();
    QCoreApplication::processEvents();
    const std::vector<ClippedText> found = ClippedTexts(&window);
    if (text == fits) {
      EXPECT_TRUE(found.empty()) << found.front().Line();
    } else {
      EXPECT_EQ(found.size(), 2u);
      for (const ClippedText& f : found) EXPECT_TRUE(f.text.contains(clipped)) << f.Line();
    }
  }
}

// English (""), then every language built in.
std::vector<std::string> Languages() {
  std::vector<std::string> languages{""};
  for (const QString& l : ShippedLanguages()) languages.push_back(l.toStdString());
  return languages;
}

class LayoutInEveryLanguage : public DesktopTest,
                              public ::testing::WithParamInterface<std::string> {
 protected:
  LayoutInEveryLanguage() {
    const QString language = QString::fromStdString(GetParam());
    installed_ =
        InstallTranslations(language.isEmpty() ? QLocale(QLocale::English) : QLocale(language));
  }
  ~LayoutInEveryLanguage() override { InstallTranslations(QLocale(QLocale::English)); }

  void ExpectFits(QWidget* window, const char* where) {
    window->show();
    QCoreApplication::processEvents();
    for (const ClippedText& c : ClippedTexts(window))
      ADD_FAILURE() << (GetParam().empty() ? "en" : GetParam()) << ", " << where << ": "
                    << c.Line();
  }

  QString installed_;
};

TEST_P(LayoutInEveryLanguage, EveryTextFitsItsControl) {
  // The translation is the one asked for: a test of English texts under another name proves
  // nothing.
  ASSERT_EQ(installed_.toStdString(), GetParam());
  // The timer on, so that its indicator shows its mark.
  settings.TimerData.Enable = 1;
  Start();
  ExpectFits(frame, "main window");
  frame->MenuAction(CM_LAYERS)->trigger();
  QCoreApplication::processEvents();
  ASSERT_NE(app->Layers(), nullptr);
  ExpectFits(app->Layers(), "Sound Layers");
  app->Layers()->hide();
  // New Sound from Recording, over a recording whose import cannot start: the dialog with its
  // status line.
  app->NewSound().SetChvtool(QStringLiteral("/nonexistent/chvtool"));
  app->NewSound().SetChooser([](QWidget*) { return QStringLiteral("/nonexistent/birds.wav"); });
  app->Commands().Dispatch(CM_NEWSOUND, CommandTable::Source::Menu);
  ASSERT_NE(app->NewSound().Dialog(), nullptr);
  ExpectFits(app->NewSound().Dialog(), "New Sound from Recording");
  app->NewSound().Dialog()->reject();
  frame->hide();

  QuietHost host;
  OptionsSheet sheet(host, settings, nullptr);
  sheet.show();
  for (int i = 0; i < sheet.Tabs()->count(); ++i) {
    sheet.Tabs()->setCurrentIndex(i);
    const std::string where = "Preferences, " + sheet.Tabs()->tabText(i).toStdString();
    ExpectFits(&sheet, where.c_str());
  }

  const ProjectRCVersion version(&ProgramVersionBlock());
  AboutDlg about(nullptr, version);
  ExpectFits(&about, "About");
}

INSTANTIATE_TEST_SUITE_P(Languages, LayoutInEveryLanguage, ::testing::ValuesIn(Languages()),
                         [](const ::testing::TestParamInfo<std::string>& name) {
                           return name.param.empty() ? std::string("en") : name.param;
                         });

}  // namespace
}  // namespace chv::test

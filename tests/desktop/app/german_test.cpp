// The program as a German user sees it: this test program runs with LANG=de_DE.UTF-8 (and
// nothing else of the locale set, qt_test_main.cpp), and installs the translations as the program
// does at start-up. The menus with their hints, the panel, the Sound Layers window, New Sound
// from Recording, the tray menu, a message box and each page of the Preferences sheet show the
// German of their English texts, as the German translation file gives it; Qt's own buttons are
// German too.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QXmlStreamReader>
#include <map>
#include <set>
#include <sstream>

#include "desktop/kit/translation.h"
#include "desktop/newsound/new_sound_dialog.h"
#include "desktop/panel/latching_button.h"
#include "desktop/panel/layers_window.h"
#include "desktop/prefs/preferences_host.h"
#include "desktop/prefs/preferences_sheet.h"
#include "desktop/session/tray_icon.h"
#include "desktop/windows/new_sound_command.h"
#include "settings/settings_keys.h"
#include "tests/desktop/desktop_fixture.h"
#include "tests/support/recording_boxes.h"

namespace chv::test {
namespace {

// Every English text of the German translation file with its finished translations (in any
// context: the same English may be translated differently in two places).
std::map<QString, std::set<QString>> GermanTranslations() {
  std::map<QString, std::set<QString>> german;
  QFile file(QStringLiteral(CHIRRAVA_GERMAN_TS));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << CHIRRAVA_GERMAN_TS;
  QXmlStreamReader xml(&file);
  QString source;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"source") {
      source = xml.readElementText();
    } else if (xml.name() == u"translation") {
      const QString type = xml.attributes().value(QStringLiteral("type")).toString();
      const QString text = xml.readElementText();
      german[source];  // known, even where unfinished
      if (type.isEmpty() && !text.isEmpty()) german[source].insert(text);
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return german;
}

// The texts a window shows, in a fixed order: its title, the texts of its labels, buttons,
// group boxes and tabs, and its menus' titles, items and hints.
std::vector<QString> Texts(QWidget* window) {
  std::vector<QString> texts;
  for (QObject* o : window->findChildren<QObject*>()) {
    if (auto* l = qobject_cast<QLabel*>(o)) {
      texts.push_back(l->text());
    } else if (auto* latching = qobject_cast<TODButton*>(o)) {
      texts.push_back(latching->Caption());
    } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
      texts.push_back(b->text());
    } else if (auto* g = qobject_cast<QGroupBox*>(o)) {
      texts.push_back(g->title());
    } else if (auto* t = qobject_cast<QTabWidget*>(o)) {
      for (int i = 0; i < t->count(); ++i) texts.push_back(t->tabText(i));
    } else if (auto* m = qobject_cast<QMenuBar*>(o)) {
      for (QAction* title : m->actions()) {
        texts.push_back(title->text());
        texts.push_back(title->statusTip());
        for (QAction* item : title->menu()->actions()) {
          texts.push_back(item->text());
          texts.push_back(item->statusTip());
        }
      }
    }
  }
  texts.erase(std::remove_if(texts.begin(), texts.end(),
                             [](const QString& t) { return t.trimmed().isEmpty(); }),
              texts.end());
  return texts;
}

// A value the window shows as it is in every language: a number, the program's name.
bool IsValue(const QString& text) {
  static const QRegularExpression number(QStringLiteral("^[0-9 .:%]+$"));
  return number.match(text).hasMatch() || text == QStringLiteral("Chirrava");
}

class GermanTest : public DesktopTest {
 protected:
  GermanTest() { language_ = InstallTranslations(); }
  ~GermanTest() override { InstallTranslations(); }

  // Each text shown in German where English shows english[i]: the German of that text.
  void ExpectGerman(const std::vector<QString>& english, const std::vector<QString>& shown,
                    const char* where) {
    ASSERT_EQ(english.size(), shown.size()) << where;
    ASSERT_FALSE(english.empty()) << where;
    for (size_t i = 0; i < english.size(); ++i) {
      if (IsValue(english[i])) {
        EXPECT_EQ(shown[i], english[i]) << where;
        continue;
      }
      const auto found = german_.find(english[i]);
      if (found != german_.end()) {
        EXPECT_TRUE(found->second.count(shown[i]))
            << where << ": \"" << english[i].toStdString() << "\" shows as \""
            << shown[i].toStdString() << "\", not as its German translation";
      } else if (IsQtsButton(english[i])) {
        // A standard button of Qt's: in Qt's own German.
        EXPECT_EQ(shown[i], QtsGerman(english[i])) << where;
      } else if (!IsFilledGerman(english[i], shown[i])) {
        ADD_FAILURE() << where << ": \"" << english[i].toStdString() << "\" shows as \""
                      << shown[i].toStdString()
                      << "\", which is no text of the translation file nor one with its values";
      }
    }
  }

  static QString QtsGerman(const QString& english) {
    return QCoreApplication::translate("QPlatformTheme", english.toUtf8().constData());
  }
  static bool IsQtsButton(const QString& english) { return QtsGerman(english) != english; }

  // Whether english is a text of the file with values in its places (%1, %2...) and shown
  // one of its German translations with the same values in theirs.
  bool IsFilledGerman(const QString& english, const QString& shown) const {
    static const QRegularExpression placeholder(QStringLiteral("%([1-9])"));
    for (const auto& [source, translations] : german_) {
      if (!source.contains(placeholder)) continue;
      // The source as a pattern, each placeholder a value to find.
      QString pattern;
      std::vector<int> order;
      qsizetype at = 0;
      for (const QRegularExpressionMatch& m : placeholder.globalMatch(source)) {
        pattern += QRegularExpression::escape(source.mid(at, m.capturedStart() - at)) +
                   QStringLiteral("(.+)");
        order.push_back(m.captured(1).toInt());
        at = m.capturedEnd();
      }
      pattern += QRegularExpression::escape(source.mid(at));
      const QRegularExpressionMatch filled =
          QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(english);
      if (!filled.hasMatch()) continue;
      for (QString german : translations) {
        for (size_t k = 0; k < order.size(); ++k)
          german.replace(QStringLiteral("%%1").arg(order[k]), filled.captured(int(k) + 1));
        if (german == shown) return true;
      }
    }
    return false;
  }

  // What fn shows, made with English and then with the environment's language installed.
  template <class Show>
  std::pair<std::vector<QString>, std::vector<QString>> InBoth(const Show& fn) {
    InstallTranslations(QLocale(QLocale::English));
    std::vector<QString> english = fn();
    InstallTranslations();
    return {english, fn()};
  }

  QString language_;
  const std::map<QString, std::set<QString>> german_ = GermanTranslations();
};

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

TEST_F(GermanTest, TheLocaleChoosesGerman) {
  EXPECT_EQ(language_, QStringLiteral("de"));
  EXPECT_EQ(InstalledLanguage(), QStringLiteral("de"));
}

TEST_F(GermanTest, TheMenusTheirHintsThePanelAndTheLayersWindowAreGerman) {
  ASSERT_EQ(language_, QStringLiteral("de"));
  settings.TimerData.Enable = 1;
  // The main window, then the Sound Layers window opened from its menu.
  const auto windowTexts = [this] {
    std::vector<QString> texts = Texts(frame);
    frame->MenuAction(CM_LAYERS)->trigger();
    QCoreApplication::processEvents();
    EXPECT_NE(app->Layers(), nullptr);
    if (app->Layers()) {
      texts.push_back(app->Layers()->windowTitle());
      for (const QString& t : Texts(app->Layers())) texts.push_back(t);
    }
    return texts;
  };
  Start();
  const std::vector<QString> shown = windowTexts();
  app.reset();
  InstallTranslations(QLocale(QLocale::English));
  Start();
  const std::vector<QString> english = windowTexts();
  InstallTranslations();
  ExpectGerman(english, shown, "main window and Sound Layers");
}

TEST_F(GermanTest, NewSoundFromRecordingIsGerman) {
  ASSERT_EQ(language_, QStringLiteral("de"));
  const auto dialogTexts = [this] {
    app->NewSound().SetChvtool(QStringLiteral("/nonexistent/chvtool"));
    app->NewSound().SetChooser([](QWidget*) { return QStringLiteral("/nonexistent/birds.wav"); });
    app->Commands().Dispatch(CM_NEWSOUND, CommandTable::Source::Menu);
    NewSoundDialog* dialog = app->NewSound().Dialog();
    std::vector<QString> texts;
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return texts;
    texts.push_back(dialog->windowTitle());
    // What the import said is the system's (the reason it could not start) and the recording's
    // name; the rest are the dialog's own.
    dialog->StatusText->clear();
    dialog->RecordingText->clear();
    for (const QString& t : Texts(dialog)) texts.push_back(t);
    dialog->reject();
    return texts;
  };
  Start();
  const std::vector<QString> shown = dialogTexts();
  app.reset();
  InstallTranslations(QLocale(QLocale::English));
  Start();
  const std::vector<QString> english = dialogTexts();
  InstallTranslations();
  ExpectGerman(english, shown, "New Sound from Recording");
}

TEST_F(GermanTest, TheTrayMenuIsGerman) {
  ASSERT_EQ(language_, QStringLiteral("de"));
  TrayIcon::SetAvailableForTests([] { return true; });
  WriteIni("[Setup]\nTrayIcon=1\n");
  const auto menu = [this] {
    std::vector<QString> texts;
    for (QAction* a : Tray().Menu()->actions())
      if (!a->isSeparator()) texts.push_back(a->text());
    return texts;
  };
  Start();
  ASSERT_TRUE(Tray().Shown());
  const std::vector<QString> shown = menu();
  app.reset();
  InstallTranslations(QLocale(QLocale::English));
  Start();
  const std::vector<QString> english = menu();
  InstallTranslations();
  ExpectGerman(english, shown, "tray menu");
}

// What is not the user's language stays as it is: the settings file's keys and the sounds'
// names.
TEST_F(GermanTest, TheSettingsFileKeysAndTheSoundNamesStayEnglish) {
  ASSERT_EQ(language_, QStringLiteral("de"));
  WriteIni("[Desktop]\nLayer 1 On=1\nLayer 1 Sound=fire\n");
  Start();
  const SoundListModel& model = frame->Panel()->SoundModel();
  const int rain = model.RowOf("rain");
  ASSERT_GE(rain, 0);
  EXPECT_EQ(frame->Panel()->SoundList->itemText(rain), QStringLiteral("rain"));
  frame->MenuAction(CM_FILESAVE)->trigger();
  QCoreApplication::processEvents();
  // Every line of the file is a key of the settings' own table, as it is spelt there.
  std::set<std::pair<std::string, std::string>> known;
  for (const SettingKey& key : kSettingKeys) known.insert({key.section, key.key});
  std::istringstream lines(Ini());
  std::string line, section;
  int keys = 0;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    if (line.front() == '[') {
      section = line.substr(1, line.find(']') - 1);
      continue;
    }
    ++keys;
    EXPECT_TRUE(known.count({section, line.substr(0, line.find('='))}))
        << "[" << section << "] " << line;
  }
  EXPECT_GE(keys, 10);
}

TEST_F(GermanTest, EveryPreferencesPageIsGermanAndQtsOwnButtonsToo) {
  ASSERT_EQ(language_, QStringLiteral("de"));
  QuietHost host;
  const auto [english, shown] = InBoth([&] {
    OptionsSheet sheet(host, settings, nullptr);
    std::vector<QString> texts{sheet.windowTitle()};
    for (const QString& t : Texts(&sheet)) texts.push_back(t);
    return texts;
  });
  // OK and Cancel are Qt's standard buttons, translated by Qt's own German.
  const QString qtCancel = QDialogButtonBox(QDialogButtonBox::Cancel).buttons().front()->text();
  std::vector<QString> ours, oursEnglish, qts;
  for (size_t i = 0; i < english.size() && i < shown.size(); ++i) {
    const QString bare = QString(english[i]).remove(QLatin1Char('&'));
    if (bare == QStringLiteral("OK") || bare == QStringLiteral("Cancel")) {
      if (bare == QStringLiteral("Cancel")) qts.push_back(shown[i]);
      continue;
    }
    oursEnglish.push_back(english[i]);
    ours.push_back(shown[i]);
  }
  ExpectGerman(oursEnglish, ours, "Preferences");
  ASSERT_EQ(qts.size(), 1u);
  EXPECT_EQ(qts[0], qtCancel);
  EXPECT_NE(QString(qts[0]).remove(QLatin1Char('&')), QStringLiteral("Cancel"))
      << "Qt's German (qtbase_de.qm, Debian's qt6-translations-l10n) is not installed";
}

TEST_F(GermanTest, AMessageBoxIsGerman) {
  ASSERT_EQ(language_, QStringLiteral("de"));
  Start();
  // Play on a sound that cannot be loaded: the engine's box, as the real box shows it.
  Choose("broken");
  boxes.shown.clear();
  QTest::mouseClick(frame->Panel()->PlayButton, Qt::LeftButton);
  ASSERT_EQ(boxes.shown.size(), 1u);
  const QString box = QString::fromStdString(boxes.shown[0]);  // "caption: text"
  const qsizetype colon = box.indexOf(QStringLiteral(": "));
  ASSERT_GT(colon, 0) << boxes.shown[0];
  ExpectGerman({QStringLiteral("Chirrava bnplay"), QStringLiteral("No sound is loaded.")},
               {box.left(colon), box.mid(colon + 2)}, "Play's box");
}

}  // namespace
}  // namespace chv::test

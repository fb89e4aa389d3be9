// The help in the user's language: the viewer opens the installed language's set of topics
// (English where none is installed), context help opens the command's topic in that set, and
// every set's links lead only to topics of the same set, so that a reader never falls back
// into another language halfway.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include "control/commands.h"
#include "desktop/kit/translation.h"
#include "desktop/windows/help_viewer.h"

namespace chv::test {
namespace {

QString Read(const QString& resource) {
  QFile f(resource);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << resource.toStdString();
  return QString::fromUtf8(f.readAll());
}

class HelpLanguages : public ::testing::Test {
 protected:
  ~HelpLanguages() override { InstallTranslations(QLocale(QLocale::English)); }
};

TEST_F(HelpLanguages, TheViewerOpensTheInstalledLanguagesTopics) {
  const QStringList languages = ShippedLanguages();
  ASSERT_FALSE(languages.isEmpty());
  QWidget owner;
  for (const QString& language : QStringList{QString()} + languages) {
    SCOPED_TRACE(language.toStdString());
    ASSERT_EQ(
        InstallTranslations(language.isEmpty() ? QLocale(QLocale::English) : QLocale(language)),
        language);
    const QString folder = language.isEmpty() ? QStringLiteral("qrc:/help/")
                                              : QStringLiteral("qrc:/help/%1/").arg(language);
    HelpViewer viewer(&owner);
    struct Case {
      HelpCommand command;
      int data;
      const char* topic;
    } const cases[] = {
        {HelpCommand::Index, 0, "contents.html"},
        {HelpCommand::HelpOnHelp, 0, "using_help.html"},
        {HelpCommand::Context, CM_PREFERENCES, "25006.html"},
    };
    for (const Case& c : cases) {
      ASSERT_TRUE(viewer.WinHelp(c.command, c.data)) << c.topic;
      EXPECT_EQ(viewer.CurrentTopic().toStdString(),
                (folder + QString::fromLatin1(c.topic)).toStdString());
      // What is shown is that file's own text.
      QTextDocument expected;
      expected.setHtml(Read(QUrl(folder + QString::fromLatin1(c.topic)).path().prepend(u':')));
      EXPECT_EQ(viewer.Window()->document()->toPlainText().toStdString(),
                expected.toPlainText().toStdString())
          << c.topic;
    }
  }
}

TEST(HelpTopicLinks, EverySetLinksOnlyToTopicsOfItsOwn) {
  const QRegularExpression href(QStringLiteral("href\\s*=\\s*\"([^\"]*)\""));
  int links = 0;
  for (const QString& language : QStringList{QString()} + ShippedLanguages()) {
    const QString dir =
        language.isEmpty() ? QStringLiteral(":/help/") : QStringLiteral(":/help/%1/").arg(language);
    const QStringList topics = QDir(dir).entryList({QStringLiteral("*.html")}, QDir::Files);
    ASSERT_GE(topics.size(), 3) << dir.toStdString();
    for (const QString& topic : topics) {
      SCOPED_TRACE((dir + topic).toStdString());
      for (const QRegularExpressionMatch& m : href.globalMatch(Read(dir + topic))) {
        const QUrl url(m.captured(1));
        // The web (the project's site) is the browser's, not the viewer's.
        if (url.scheme() == u"https" || url.scheme() == u"http" || url.scheme() == u"mailto")
          continue;
        ++links;
        EXPECT_TRUE(url.isRelative() && !url.path().contains(u'/'))
            << m.captured(1).toStdString() << ": not a topic of this set";
        EXPECT_TRUE(url.path().isEmpty() || topics.contains(url.path()))
            << m.captured(1).toStdString() << ": no such topic";
      }
    }
  }
  EXPECT_GT(links, 10);
}

}  // namespace
}  // namespace chv::test

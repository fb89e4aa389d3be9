// Every help topic, in English and in each language, as the viewer lays it out, at the scale this
// program runs at (100% and 200% on the offscreen platform): nothing runs past the window's right
// edge, and the commands of a <pre> block wrap there with their continuations hanging indented,
// also on the way Back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>

#include "desktop/kit/translation.h"
#include "desktop/windows/help_viewer.h"

#ifdef CHIRRAVA_TEST_SCALE
#define HELP_TOPICS_SUITE HelpTopicsAt200
#else
#define HELP_TOPICS_SUITE HelpTopicsAt100
#endif

namespace chv::test {
namespace {

// The lines of a topic's <pre> blocks, as Qt's HTML reader marks them.
QSet<QString> CommandLines(const QString& resource) {
  QFile file(resource);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << resource.toStdString();
  QTextDocument document;
  document.setHtml(QString::fromUtf8(file.readAll()));
  QSet<QString> lines;
  for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
    if (b.blockFormat().nonBreakableLines()) lines.insert(b.text());
  return lines;
}

TEST(HELP_TOPICS_SUITE, EveryLineFitsTheWindowAndCommandsWrapWithAHangingIndent) {
  QWidget owner;
  owner.show();
  HelpViewer viewer(&owner);
  ASSERT_TRUE(viewer.WinHelp(HelpCommand::Index, 0));
  QTextBrowser* window = viewer.Window();
  ASSERT_NE(window, nullptr);
  // The English topics, then each language's.
  QStringList topics;
  for (const QString& folder : QStringList{QString()} + ShippedLanguages()) {
    const QString dir =
        folder.isEmpty() ? QStringLiteral("help/") : QStringLiteral("help/%1/").arg(folder);
    for (const QString& name :
         QDir(QStringLiteral(":/") + dir).entryList({QStringLiteral("*.html")}, QDir::Files))
      topics << dir + name;
  }
  ASSERT_GE(topics.size(), 3);
  int commands = 0, wrapped = 0;
  for (const QString& topic : topics) {
    SCOPED_TRACE(topic.toStdString());
    const QSet<QString> commandLines = CommandLines(QStringLiteral(":/") + topic);
    // As a link in the viewer would open it.
    window->setSource(QUrl(QStringLiteral("qrc:/") + topic));
    ASSERT_EQ(window->source().toString(), QStringLiteral("qrc:/") + topic);
    const qreal width = window->viewport()->width();
    EXPECT_EQ(window->horizontalScrollBar()->maximum(), 0)
        << "the topic is " << window->document()->size().width() << " px wide in a viewport of "
        << width;
    for (QTextBlock b = window->document()->begin(); b.isValid(); b = b.next()) {
      const QTextLayout* layout = b.layout();
      ASSERT_NE(layout, nullptr);
      for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        EXPECT_LE(layout->position().x() + line.x() + line.naturalTextWidth(), width + 0.5)
            << "cut: \"" << b.text().mid(line.textStart(), line.textLength()).toStdString() << "\"";
      }
      if (!commandLines.contains(b.text())) continue;
      ++commands;
      if (layout->lineCount() < 2) continue;
      ++wrapped;
      // The first line starts where a line of prose does; the rest stand in from it.
      EXPECT_NEAR(layout->position().x() + layout->lineAt(0).x(),
                  window->document()->documentMargin(), 0.5);
      for (int i = 1; i < layout->lineCount(); ++i)
        EXPECT_GT(layout->lineAt(i).x(), layout->lineAt(0).x() + 10) << b.text().toStdString();
    }
  }
  // Back through every topic shown lays each out again the same way.
  int back = 0;
  while (window->isBackwardAvailable()) {
    window->backward();
    ++back;
    SCOPED_TRACE(window->source().toString().toStdString());
    EXPECT_EQ(window->horizontalScrollBar()->maximum(), 0);
  }
  EXPECT_GE(back, topics.size() - 1);
  // The topics hold commands, and some are longer than the window is wide: otherwise this
  // test would see no wrapping at all.
  EXPECT_GE(commands, 4);
  EXPECT_GE(wrapped, 1);
}

}  // namespace
}  // namespace chv::test

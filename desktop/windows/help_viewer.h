#pragma once
// The program's help: HTML topics built into the program, shown in a window of their own. The
// contents, a page on using help, and one topic per command number (help/<number>.html), so
// that context help can open the topic of any menu command; one set of them per language
// (help/<language>/).
#include <QPointer>
#include <QString>
#include <QTextBrowser>

#include "control/commands.h"

class QWidget;

namespace chv {

class HelpViewer final : public HelpPort {
 public:
  explicit HelpViewer(QWidget* owner) : owner_(owner) {}
  ~HelpViewer() override;

  // Context fails (false, nothing shown) for a number without a topic.
  bool WinHelp(HelpCommand command, int data) override;

  // The topic shown last, "" when the viewer is closed.
  QString CurrentTopic() const;
  QTextBrowser* Window() const { return window_; }

  // The folder of the topics in the installed language (translation.h), English where the
  // language has none: "qrc:/help/de/".
  static QString TopicsFolder();
  static QString TopicUrl(int command) {
    return TopicsFolder() + QStringLiteral("%1.html").arg(command);
  }

 private:
  bool Show(const QString& url);

  QWidget* owner_;
  QPointer<QTextBrowser> window_;
};

}  // namespace chv

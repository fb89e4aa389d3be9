#include "desktop/windows/help_viewer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include "desktop/kit/translation.h"

namespace chv {

namespace {

bool Exists(const QString& url) { return QFile::exists(QLatin1Char(':') + QUrl(url).path()); }

// The viewer's size where the screen has room for it; on a smaller screen (or a larger scale)
// it takes at most nine tenths of what the screen offers beside its panels, so its title bar
// and its edges stay reachable.
constexpr QSize kPreferredSize(520, 560);

QSize SizeOn(const QScreen* screen) {
  if (!screen) return kPreferredSize;
  const QRect room = screen->availableGeometry();
  return kPreferredSize.boundedTo(QSize(room.width() * 9 / 10, room.height() * 9 / 10));
}

// Lets the lines of a topic's <pre> blocks (its commands) wrap at the window's edge, as the
// prose does, instead of running past it, where the whole topic would need a sideways scroll
// and a narrow window would hide a command's end. A wrapped line's continuation hangs
// indented, so that it still reads as the one command it is.
void WrapCommands(QTextDocument& document) {
  QTextCursor cursor(&document);
  cursor.beginEditBlock();
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    QTextBlockFormat format = block.blockFormat();
    if (!format.nonBreakableLines()) continue;
    const QTextCharFormat chars =
        block.begin().atEnd() ? block.charFormat() : block.begin().fragment().charFormat();
    const qreal hang = 4 * QFontMetricsF(chars.font()).horizontalAdvance(QLatin1Char(' '));
    format.setNonBreakableLines(false);
    format.setLeftMargin(format.leftMargin() + hang);
    format.setTextIndent(format.textIndent() - hang);
    cursor.setPosition(block.position());
    cursor.setBlockFormat(format);
  }
  cursor.endEditBlock();
}
}  // namespace

HelpViewer::~HelpViewer() { delete window_.data(); }

QString HelpViewer::TopicsFolder() {
  // Each language's topics link to one another by relative links, so a topic opened in one
  // set stays in it.
  const QString language = InstalledLanguage();
  if (!language.isEmpty() && QFile::exists(QStringLiteral(":/help/%1/contents.html").arg(language)))
    return QStringLiteral("qrc:/help/%1/").arg(language);
  return QStringLiteral("qrc:/help/");
}

bool HelpViewer::Show(const QString& url) {
  if (!Exists(url)) return false;
  if (!window_) {
    // A top-level window of its own, like a help viewer, that the program owns and closes.
    window_ = new QTextBrowser();
    window_->setAttribute(Qt::WA_DeleteOnClose);
    window_->setWindowTitle(QCoreApplication::translate("chv::HelpViewer", "Chirrava Help"));
    window_->setOpenExternalLinks(false);
    // Every topic it shows, opened or reached by a link or Back.
    QObject::connect(window_.data(), &QTextBrowser::sourceChanged, window_.data(),
                     [w = window_.data()] { WrapCommands(*w->document()); });
    if (owner_) window_->setWindowIcon(owner_->windowIcon());
    // On the screen the program's window is on.
    QScreen* screen = owner_ && owner_->screen() ? owner_->screen() : QGuiApplication::primaryScreen();
    window_->setScreen(screen);
    window_->resize(SizeOn(screen));
  }
  window_->setSource(QUrl(url));
  window_->show();
  window_->raise();
  window_->activateWindow();
  return true;
}

bool HelpViewer::WinHelp(HelpCommand command, int data) {
  switch (command) {
    case HelpCommand::Index:
      return Show(TopicsFolder() + QStringLiteral("contents.html"));
    case HelpCommand::HelpOnHelp:
      return Show(TopicsFolder() + QStringLiteral("using_help.html"));
    case HelpCommand::Context:
      return Show(TopicUrl(data));
    case HelpCommand::Quit:
      if (window_) window_->close();
      return true;
  }
  return false;
}

QString HelpViewer::CurrentTopic() const {
  return window_ && window_->isVisible() ? window_->source().toString() : QString();
}

}  // namespace chv

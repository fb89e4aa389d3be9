#pragma once
// Whether every text of a window fits the control that shows it, measured with the fonts and
// the style the window is drawn with: a label's text within its box, a check box's or radio
// button's indicator and text within its box, a push button's text within its face, a group
// box's title across its top, the tabs of a tab widget and the titles of a menu bar within
// their bar, and the hints of a window's menus within its status bar. A control's box is its
// geometry as the window lays it out (dialog units, for the program's own windows); nothing is
// measured from the text itself.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <string>
#include <vector>

#include "desktop/panel/latching_button.h"
#include "desktop/resources/bitmaps.h"

namespace chv::test {

struct ClippedText {
  QString control;  // the control's class and accessible or object name
  QString text;
  int needs = 0;  // pixels, across (or down, for a wrapped label)
  int has = 0;

  std::string Line() const {
    return QStringLiteral("%1 \"%2\" needs %3 px, has %4")
        .arg(control, text)
        .arg(needs)
        .arg(has)
        .toStdString();
  }
};

namespace text_fit {

inline QString Name(const QWidget* w) {
  QString name = w->accessibleName();
  if (name.isEmpty()) name = w->objectName();
  return QString::fromLatin1(w->metaObject()->className()) +
         (name.isEmpty() ? QString() : QStringLiteral(" ") + name);
}

// The text as drawn: the mnemonic's '&' gone, "&&" one '&'.
inline QString Shown(QString text) {
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return text;
}

inline void Label(const QLabel* label, std::vector<ClippedText>& out) {
  if (label->text().isEmpty()) return;
  const QRect box = label->contentsRect();
  if (label->wordWrap() || Qt::mightBeRichText(label->text())) {
    // Wrapped: every word across, all the lines down.
    QTextDocument document;
    document.setDefaultFont(label->font());
    document.setDocumentMargin(0);
    if (Qt::mightBeRichText(label->text()))
      document.setHtml(label->text());
    else
      document.setPlainText(label->text());
    if (label->wordWrap()) {
      document.setTextWidth(box.width());
      const int across = static_cast<int>(document.idealWidth() + 0.99);
      if (across > box.width()) out.push_back({Name(label), label->text(), across, box.width()});
      const int down = label->heightForWidth(label->width());
      if (down > label->height())
        out.push_back({Name(label), label->text(), down, label->height()});
    } else {
      const int across = static_cast<int>(document.idealWidth() + 0.99);
      if (across > box.width()) out.push_back({Name(label), label->text(), across, box.width()});
    }
    return;
  }
  // QLabel's own measure of a plain text: every line, its margin and indent.
  const QSize needs = label->minimumSizeHint();
  if (needs.width() > label->width())
    out.push_back({Name(label), label->text(), needs.width(), label->width()});
  if (needs.height() > label->height())
    out.push_back({Name(label), label->text(), needs.height(), label->height()});
}

inline void CheckOrRadio(const QAbstractButton* button, std::vector<ClippedText>& out) {
  // The style's size for the indicator, the gap and the text.
  const int needs = button->sizeHint().width();
  if (needs > button->width())
    out.push_back({Name(button), button->text(), needs, button->width()});
}

inline void PushButton(const QPushButton* button, std::vector<ClippedText>& out) {
  if (button->text().isEmpty()) return;
  const QStyle* style = button->style();
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  // The face's inside, as the style draws the label into it.
  const QRect face = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
  const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
  const int has = face.width() - margin;
  const int needs = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
  if (needs > has) out.push_back({Name(button), button->text(), needs, has});
}

inline void LatchingButton(const TODButton* button, std::vector<ClippedText>& out) {
  // The caption is centred on the face with the glyph 3 px in from the left: it must clear
  // the glyph, and the same on the right, inside the soft edge.
  const int glyph =
      std::max(ButtonBitmapSize(kBitmapPlay).width(), ButtonBitmapSize(kBitmapStop).width());
  const int has = button->width() - 2 * (3 + glyph + 1);
  const int needs = button->fontMetrics().horizontalAdvance(button->Caption());
  if (needs > has) out.push_back({Name(button), button->Caption(), needs, has});
}

inline void GroupBox(const QGroupBox* group, std::vector<ClippedText>& out) {
  if (group->title().isEmpty()) return;
  QStyleOptionGroupBox option;
  option.initFrom(group);
  option.text = group->title();
  option.lineWidth = 1;
  option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
  const QRect label =
      group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
  const int needs = label.right() + 1 + group->fontMetrics().horizontalAdvance(QLatin1Char(' '));
  if (needs > group->width()) out.push_back({Name(group), group->title(), needs, group->width()});
}

inline void Tabs(const QTabWidget* tabs, std::vector<ClippedText>& out) {
  const QTabBar* bar = tabs->tabBar();
  const int needs = bar->sizeHint().width();
  if (needs > tabs->width()) {
    QStringList titles;
    for (int i = 0; i < bar->count(); ++i) titles << bar->tabText(i);
    out.push_back({Name(tabs), titles.join(QStringLiteral(" | ")), needs, tabs->width()});
  }
}

inline void MenuBar(const QMenuBar* bar, std::vector<ClippedText>& out) {
  // Wider than the bar, the last titles go behind an extension button.
  const int needs = bar->sizeHint().width();
  if (needs > bar->width()) {
    QStringList titles;
    for (const QAction* a : bar->actions()) titles << a->text();
    out.push_back({Name(bar), titles.join(QStringLiteral(" | ")), needs, bar->width()});
  }
}

// The hints the status bar shows for the menus and their items, in its font and width.
inline void Hints(const QMainWindow* window, std::vector<ClippedText>& out) {
  const QStatusBar* bar = window->statusBar();
  const QMargins m = bar->contentsMargins();
  // The message is drawn 2 px in from the bar's left, as QStatusBar paints it.
  const int has = bar->width() - m.left() - m.right() - 4;
  std::vector<const QAction*> actions;
  for (QAction* title : window->menuBar()->actions()) {
    actions.push_back(title);
    if (title->menu())
      for (const QAction* item : title->menu()->actions()) actions.push_back(item);
  }
  for (const QAction* a : actions) {
    if (a->statusTip().isEmpty()) continue;
    const int needs = bar->fontMetrics().horizontalAdvance(a->statusTip());
    if (needs > has)
      out.push_back({QStringLiteral("hint of ") + Shown(a->text()), a->statusTip(), needs, has});
  }
}

}  // namespace text_fit

// Every text of window and of the widgets in it that are shown (or would be, with their
// window), clipped or not.
inline std::vector<ClippedText> ClippedTexts(QWidget* window) {
  std::vector<ClippedText> out;
  QList<QWidget*> widgets = window->findChildren<QWidget*>();
  widgets.prepend(window);
  for (QWidget* w : widgets) {
    if (w != window && !w->isVisibleTo(window)) continue;
    if (auto* l = qobject_cast<QLabel*>(w)) {
      text_fit::Label(l, out);
    } else if (auto* b = qobject_cast<TODButton*>(w)) {
      text_fit::LatchingButton(b, out);
    } else if (auto* p = qobject_cast<QPushButton*>(w)) {
      text_fit::PushButton(p, out);
    } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
      text_fit::CheckOrRadio(static_cast<QAbstractButton*>(w), out);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
      text_fit::GroupBox(g, out);
    } else if (auto* t = qobject_cast<QTabWidget*>(w)) {
      text_fit::Tabs(t, out);
    } else if (auto* m = qobject_cast<QMenuBar*>(w)) {
      text_fit::MenuBar(m, out);
    }
  }
  if (auto* main = qobject_cast<QMainWindow*>(window)) text_fit::Hints(main, out);
  return out;
}

}  // namespace chv::test

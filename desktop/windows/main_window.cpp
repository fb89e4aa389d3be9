#include "desktop/windows/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>

#include "desktop/kit/dialog_units.h"
#include "desktop/kit/translation.h"
#include "desktop/panel/main_panel.h"
#include "desktop/resources/palette_colours.h"
#include "desktop/windows/timer_change_text.h"
#include "control/sound_panel.h"
#include "platform/clock/clock.h"

namespace chv {

namespace {
// A hint of the command table, in the user's language.
QString Hint(std::string_view hint) {
  return hint.empty() ? QString() : Tr(kHintContext, hint.data());
}
// The timer indicator's text while the timer is on: three characters, as the box is made for.
QString TimerMark() { return SDIDecFrame::tr("Tmr", "the timer indicator: three characters"); }
// The timer indicator: "Tmr" while the timer is on, blank while it is off; a screen reader
// hears what that means.
void ShowTimer(QLabel* gadget, bool on) {
  gadget->setText(on ? TimerMark() : QStringLiteral("   "));
  gadget->setAccessibleName(on ? SDIDecFrame::tr("Timer on") : SDIDecFrame::tr("Timer off"));
}

// The timer indicator's box, recessed in the edge colours of the program's owner-drawn
// controls: QFrame draws its sunken panel from Light and Dark, which a palette made from a
// dark colour scheme swaps (the box would look raised) and a flat high-contrast one makes the
// face colour (the box would vanish).
class TimerGadgetLabel final : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QLabel::paintEvent(event);
    QPainter p(this);
    const EdgeColours edge = SoftEdgeColours(palette());
    const QRect r = frameRect();
    FillPixels(p, r.left(), r.top(), r.right() - 1, r.top(), edge.shadedInner);
    FillPixels(p, r.left(), r.top(), r.left(), r.bottom() - 1, edge.shadedInner);
    FillPixels(p, r.left(), r.bottom(), r.right(), r.bottom(), edge.litOuter);
    FillPixels(p, r.right(), r.top(), r.right(), r.bottom(), edge.litOuter);
  }
};
}  // namespace

SDIDecFrame::SDIDecFrame(CommandTable& commands, const PanelServices& services, QWidget* parent)
    : QMainWindow(parent),
      commands_(commands),
      settings_(services.settings),
      clock_(services.clock),
      panel_(new TAppDialog(services, this)) {
  setWindowTitle(QStringLiteral("Chirrava"));
  setObjectName(QStringLiteral("Chirrava"));
  // Title, window menu, minimise and close: no maximise box.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setCentralWidget(panel_);

  BuildMenuBar();

  QStatusBar* bar = statusBar();
  bar->setSizeGripEnabled(false);
  bar->setContentsMargins(0, 0, 2, 0);
  bar->setFont(DialogFont());
  timerGadget_ = new TimerGadgetLabel(bar);
  ShowTimer(timerGadget_, false);
  timerGadget_->setObjectName(QStringLiteral("TimerGadget"));
  timerGadget_->setAlignment(Qt::AlignCenter);
  timerGadget_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  timerGadget_->setFont(DialogFont());
  timerGadget_->setAccessibleDescription(
      tr("Shows %1 while the play-time timer is on; Ctrl+T turns it on and off.").arg(TimerMark()));
  const QFontMetrics fm(timerGadget_->font());
  timerGadget_->setFixedWidth(fm.horizontalAdvance(TimerMark()) + fm.averageCharWidth() +
                              2 * timerGadget_->frameWidth());
  bar->addPermanentWidget(timerGadget_);
  // A hint or a message takes the whole bar while it shows: the window is narrow, and the
  // timer box would cut its end off.
  connect(bar, &QStatusBar::messageChanged, timerGadget_,
          [this](const QString& message) { timerGadget_->setVisible(message.isEmpty()); });

  // The panel says so after each tick and each start or stop, which is when the timer's
  // answer moves.
  connect(panel_, &TAppDialog::StateChanged, this, &SDIDecFrame::UpdateTimerToolTip);

  // Fixed size: the frame takes the size that fits the panel, the menu and the status bar.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  connect(panel_, &TAppDialog::FitFrameRequested, this, &SDIDecFrame::FitToPanel);
}

void SDIDecFrame::BuildMenuBar() {
  for (const MenuPopupSpec& popup : kMenuBar) {
    QMenu* menu = menuBar()->addMenu(Tr(kMenuContext, popup.title));
    menu->menuAction()->setStatusTip(Hint(PopupHint(popup)));
    for (const MenuItemSpec& item : popup.items) {
      if (item.command == 0) {
        menu->addSeparator();
        continue;
      }
      // The text carries its shortcut after a tab, as shown; the shortcuts themselves are the
      // window's (Ctrl+T) or the window manager's (Alt+F4), not the menu's.
      QAction* action = menu->addAction(Tr(kMenuContext, item.text));
      action->setStatusTip(Hint(CommandHint(item.command)));
      action->setData(item.command);
      const int command = item.command;
      connect(action, &QAction::triggered, this,
              [this, command] { commands_.Dispatch(command, CommandTable::Source::Menu); });
      actions_[command] = action;
    }
    // The command enabler: every item with code behind it is enabled, the timer item checked
    // from the master switch.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
      for (QAction* action : menu->actions())
        if (action->data().isValid()) action->setEnabled(commands_.Has(action->data().toInt()));
      if (QAction* timer = MenuAction(CM_TIMERENABLE))
        timer->setChecked(settings_.TimerData.Enable != 0);
    });
  }
  if (QAction* timer = MenuAction(CM_TIMERENABLE)) timer->setCheckable(true);
}

QAction* SDIDecFrame::MenuAction(int command) const {
  auto it = actions_.find(command);
  return it == actions_.end() ? nullptr : it->second;
}

void SDIDecFrame::FitToPanel() { adjustSize(); }

void SDIDecFrame::ApplyTimerSettings() {
  const bool on = settings_.TimerData.Enable != 0;
  ShowTimer(timerGadget_, on);
  if (QAction* timer = MenuAction(CM_TIMERENABLE)) timer->setChecked(on);
  panel_->Engine().ApplyTimerSettings();
  UpdateTimerToolTip();
  SetOnTop(settings_.OnTop != 0);
}

QString SDIDecFrame::TimerToolTip() const {
  if (settings_.TimerData.Enable == 0) return {};
  return TimerChangeText(panel_->Engine().Tick().NextChange(panel_->Logic().Playing()),
                         QDateTime::fromSecsSinceEpoch(clock_.SecondsSinceEpoch()), QLocale());
}

void SDIDecFrame::UpdateTimerToolTip() {
  const QString tip = TimerToolTip();
  if (tip == timerGadget_->toolTip()) return;
  timerGadget_->setToolTip(tip);
  emit TimerToolTipChanged();
}

void SDIDecFrame::SetOnTop(bool onTop) {
  if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
  // Changing a window's flags hides it; a shown window is shown again. A compositor that
  // ignores the hint leaves the window where it is.
  const bool shown = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  if (shown) show();
}

void SDIDecFrame::closeEvent(QCloseEvent* event) {
  if (hideOnClose_ && hideOnClose_(event->spontaneous())) {
    event->ignore();
    return;
  }
  if (canClose_ && !canClose_()) {
    event->ignore();
    return;
  }
  event->accept();
  emit Closed();
}

void SDIDecFrame::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* toggle = menu.addAction(tr("Toggle Play"));
  connect(toggle, &QAction::triggered, this,
          [this] { panel_->Poster().PostMessage({UM_TOGGLEPLAY, 0, 0}); });
  menu.exec(event->globalPos());
}

}  // namespace chv

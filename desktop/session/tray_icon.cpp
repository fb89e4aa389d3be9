/*
 * Keeps a tray icon and its menu in step with the program. The menu is built at construction and
 * its actions run the caller's callbacks, while the icon is made by the first Update that finds a
 * notification area. State set before then is kept in toolTip_ and handed to the icon when it is
 * made.
 */
#include "desktop/session/tray_icon.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

#include "control/media_control.h"
#include "desktop/kit/translation.h"

namespace chv {

namespace {

// Returned by reference, so a replaced probe holds for the whole process, not for one TrayIcon.
std::function<bool()>& AvailableProbe() {
  static std::function<bool()> probe = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
  return probe;
}

}  // namespace

TrayIcon::TrayIcon(QWidget* window, Commands commands, QObject* parent)
    : QObject(parent),
      window_(window),
      commands_(std::move(commands)),
      menu_(std::make_unique<QMenu>(QStringLiteral("&Tray"))),
      toolTip_(Tr(TrayToolTip("", false))) {
  menu_->setObjectName(QStringLiteral("TrayMenu"));
  struct Item {
    int id;
    const char* text;
    std::function<void()>* run;
  };
  const Item items[] = {
      {CM_TRAYOPEN, QT_TRANSLATE_NOOP("chv::TrayIcon", "&Open"), &commands_.open},
      {CM_TRAYTOGGLE, QT_TRANSLATE_NOOP("chv::TrayIcon", "&Toggle sound"), &commands_.toggle},
      {CM_TRAYABOUT, QT_TRANSLATE_NOOP("chv::TrayIcon", "&About Chirrava..."), &commands_.about},
      {0, nullptr, nullptr},
      {CM_TRAYEXIT, QT_TRANSLATE_NOOP("chv::TrayIcon", "E&xit Chirrava"), &commands_.exit}};
  for (const Item& item : items) {
    if (item.id == 0) {
      menu_->addSeparator();
      continue;
    }
    QAction* action = menu_->addAction(tr(item.text));
    action->setData(item.id);
    // Points into commands_, not into the local items array, so it outlives the constructor; an
    // empty callback makes the item do nothing.
    std::function<void()>* run = item.run;
    connect(action, &QAction::triggered, this, [run] {
      if (*run) (*run)();
    });
  }
}

QSystemTrayIcon* TrayIcon::Icon() {
  if (icon_) return icon_;
  icon_ = new QSystemTrayIcon(this);
  icon_->setContextMenu(menu_.get());
  icon_->setIcon(window_->windowIcon());
  icon_->setToolTip(toolTip_);
  connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
    // Other reasons, such as Context for a right click, are left alone, so opening the menu does
    // not also hide the window.
    if (r == QSystemTrayIcon::Trigger) Activate();
  });
  return icon_;
}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::Available() {
  return AvailableProbe()();
}

void TrayIcon::SetAvailableForTests(std::function<bool()> probe) {
  AvailableProbe() = std::move(probe);
}

void TrayIcon::Update(bool trayIcon) {
  if (!trayIcon) {
    if (icon_) icon_->hide();
    return;
  }
  if (!Available()) {
    if (icon_) icon_->hide();
    if (!toldNoTray_ && commands_.tell) {
      commands_.tell(tr(kNoTrayText));
    }
    // Set even when there is no tell callback, and never reset, so switching the option off and on
    // does not repeat the message.
    toldNoTray_ = true;
    return;
  }
  QSystemTrayIcon* icon = Icon();
  // The window may have had no icon yet when Icon() copied it, so an empty one is fetched again
  // before showing.
  if (icon->icon().isNull()) icon->setIcon(window_->windowIcon());
  icon->show();
}

bool TrayIcon::Shown() const {
  return icon_ && icon_->isVisible();
}

void TrayIcon::SetState(const QString& sound, bool playing, const QString& timer) {
  toolTip_ = Tr(TrayToolTip(sound.toStdString(), playing, UiText::Verbatim(timer.toStdString())));
  if (icon_) icon_->setToolTip(toolTip_);
}

QString TrayIcon::ToolTip() const {
  return toolTip_;
}

// Without a shown icon nothing is marked as told, so a later call can still give the message.
void TrayIcon::NoteHiddenToTray() {
  if (toldHidden_ || !Shown()) return;
  toldHidden_ = true;
  icon_->showMessage(tr("Chirrava is still running"),
                     tr("Its icon here opens the window again; "
                        "\"Exit Chirrava\" in its menu ends the program."),
                     icon_->icon());
}

// Separators carry no data and read as 0, so 26002 finds the toggle item but 0 would find the
// separator.
QAction* TrayIcon::MenuAction(int command) const {
  for (QAction* action : menu_->actions())
    if (action->data().toInt() == command) return action;
  return nullptr;
}

// A minimised window still counts as visible to Qt, hence the second test: it is opened, not
// hidden.
void TrayIcon::Activate() {
  if (window_->isVisible() && !window_->isMinimized()) {
    window_->hide();
  } else if (commands_.open) {
    commands_.open();
  }
}

}  // namespace chv

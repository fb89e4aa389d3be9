/*
 * Builds the three-page settings sheet and runs it for the Preferences command. OK goes through
 * pages_ twice, first asking and then storing, so a refusal by a later page leaves nothing stored
 * from the earlier ones. The host stops the sound before the sheet opens and applies the timer
 * settings after it closes.
 */
#include "desktop/prefs/preferences_sheet.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "desktop/prefs/general_page.h"
#include "desktop/prefs/saver_page.h"
#include "desktop/prefs/timer_page.h"

namespace chv {

OptionsSheet::OptionsSheet(PreferencesHost& host, TSettings& settings, QWidget* parent)
    : QDialog(parent),
      tabs_(new QTabWidget(this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
  setWindowTitle(tr("Options"));
  setFont(DialogFont());
  general_ = new TSetApp(host, settings, tabs_);
  timer_ = new TSetTimer(settings.TimerData, host, tabs_);
  saver_ = new TSetSaver(settings, tabs_);
  pages_ = {general_, timer_, saver_};
  for (PropertyPage* page : pages_) tabs_->addTab(page, page->Caption());
  tabs_->setCurrentIndex(0);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addWidget(buttons_);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(buttons_, &QDialogButtonBox::accepted, this, &OptionsSheet::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &OptionsSheet::reject);
}

void OptionsSheet::accept() {
  for (PropertyPage* page : pages_) {
    // A page never shown has controls that were never filled from the settings, so storing them
    // would overwrite the user's values with blanks.
    if (!page->WasShown()) continue;
    if (!page->CanClose()) {
      tabs_->setCurrentWidget(page);
      if (QWidget* control = page->RefusedControl()) {
        control->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
      }
      return;
    }
  }
  for (PropertyPage* page : pages_)
    if (page->WasShown()) page->Apply();
  QDialog::accept();
}

void CmPreferences(PreferencesHost& host, TSettings& settings, QWidget* parent) {
  // Handled inside the sheet's modal loop: the sound stops while the sheet is open.
  host.PostStopSound();
  {
    // The inner block destroys the sheet and its pages before the host applies the timer settings.
    OptionsSheet sheet(host, settings, parent);
    sheet.exec();
  }
  host.ApplyTimerSettings();
}

}  // namespace chv

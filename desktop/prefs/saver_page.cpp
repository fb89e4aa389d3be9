/*
 * Shows two groups of radio buttons laid out from one table and moves their state to and from the
 * settings. The table's order matters: it sets each button's index in radios_, and SetupPage and
 * Apply use that same index into the transfer record, so 401 is entry 0 and 405 is entry 3.
 */
#include "desktop/prefs/saver_page.h"

#include <QGroupBox>

namespace chv {

namespace {

struct Group {
  int id;
  const char* title;
  // In dialog units from the page's corner, as are the buttons' rects.
  QRect rect;
  struct Button {
    int id;
    const char* text;
    QRect rect;
  } buttons[3];
};

constexpr Group kGroups[] = {
    {400,
     QT_TRANSLATE_NOOP("chv::TSetSaver", "When scre&en saver starts"),
     {19, 7, 125, 54},
     {{401, QT_TRANSLATE_NOOP("chv::TSetSaver", "&Start sound"), {34, 19, 90, 12}},
      {402, QT_TRANSLATE_NOOP("chv::TSetSaver", "S&top sound"), {34, 32, 90, 12}},
      {403, QT_TRANSLATE_NOOP("chv::TSetSaver", "&No action"), {34, 45, 90, 12}}}},
    {404,
     QT_TRANSLATE_NOOP("chv::TSetSaver", "When scree&n saver stops"),
     {19, 68, 125, 54},
     {{405, QT_TRANSLATE_NOOP("chv::TSetSaver", "Star&t sound"), {34, 79, 90, 12}},
      {406, QT_TRANSLATE_NOOP("chv::TSetSaver", "Sto&p sound"), {34, 91, 90, 12}},
      {407, QT_TRANSLATE_NOOP("chv::TSetSaver", "N&o action"), {34, 105, 90, 12}}}},
};

QString Id(int id) {
  return QStringLiteral("id%1").arg(id);
}

}  // namespace

TSetSaver::TSetSaver(TSettings& settings, QWidget* parent)
    : PropertyPage(tr("Screen Saver"), parent), settings_(settings) {
  size_t next = 0;
  for (const Group& g : kGroups) {
    // Each group box holds its own buttons, so that they exclude one another and no others.
    auto* box = new QGroupBox(tr(g.title), this);
    box->setObjectName(Id(g.id));
    const QRect boxRect = du_.Rect(g.rect.x(), g.rect.y(), g.rect.width(), g.rect.height());
    box->setGeometry(boxRect);
    for (const Group::Button& b : g.buttons) {
      auto* radio = new QRadioButton(tr(b.text), box);
      radio->setObjectName(Id(b.id));
      // A child is placed relative to its box, so the box's corner is taken off: x 34 on the page
      // lies about 15 units inside the box at 19.
      radio->setGeometry(du_.Rect(b.rect.x(), b.rect.y(), b.rect.width(), b.rect.height())
                             .translated(-boxRect.topLeft()));
      radios_[next++] = radio;
    }
  }
}

QRadioButton* TSetSaver::Radio(int id) const {
  // Searches at every depth, since the buttons are children of the group boxes and not of the
  // page.
  return findChild<QRadioButton*>(Id(id));
}

void TSetSaver::SetupPage() {
  // A page is set up once, before any button is on: a value that matches no button leaves
  // its whole group off.
  const SaverXfer x = SaverFromSettings(settings_);
  for (size_t i = 0; i < radios_.size(); ++i)
    if (x[i] != 0) radios_[i]->setChecked(true);
}

void TSetSaver::Apply() {
  SaverXfer x{};
  // A group with no button on gives three zeros.
  for (size_t i = 0; i < radios_.size(); ++i) x[i] = radios_[i]->isChecked() ? 1 : 0;
  SaverToSettings(x, settings_);
}

}  // namespace chv

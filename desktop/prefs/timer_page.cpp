/*
 * Shows the timer options and checks them before they are stored. Three arrays must agree by
 * index: kTimerTextFields names the settings fields, kEditPlaces their layout, and edits_ the
 * controls. SetupPage fills the controls from the block and FromControls reads them into a fresh
 * one, which CanClose tests and Apply stores.
 */
#include "desktop/prefs/timer_page.h"

#include <QFrame>
#include <QLabel>

#include "desktop/kit/translation.h"

namespace chv {

namespace {

struct EditPlace {
  QRect edit;  // dialog units
  const char* label;
  QRect labelRect;
};

// Row i places the field kTimerTextFields[i]. The assertion below compares only the counts, so a
// change of order must be made in both tables.
constexpr EditPlace kEditPlaces[] = {
    {{87, 34, 23, 11}, QT_TRANSLATE_NOOP("chv::TSetTimer", "&minutes"), {114, 36, 50, 10}},
    {{87, 58, 23, 11}, QT_TRANSLATE_NOOP("chv::TSetTimer", "average &play minutes"), {114, 59, 78, 11}},
    {{87, 72, 23, 11}, QT_TRANSLATE_NOOP("chv::TSetTimer", "average &sleep minutes"), {114, 73, 82, 12}},
    {{87, 95, 34, 11}, QT_TRANSLATE_NOOP("chv::TSetTimer", "st&art time (HH:MM)"), {125, 96, 74, 10}},
    {{87, 109, 34, 11}, QT_TRANSLATE_NOOP("chv::TSetTimer", "st&op time"), {125, 110, 71, 10}},
};
static_assert(std::size(kEditPlaces) == kTimerTextFields.size());

QString Id(int id) {
  return QStringLiteral("id%1").arg(id);
}

}  // namespace

QValidator::State TimerTextValidator::validate(QString& input, int&) const {
  // Never Intermediate: a keystroke is either kept or refused. Unfinished text therefore has to
  // pass here, and CanClose judges the finished entry.
  return AdmitsWhileTyping(rule_, input.toStdString()) ? Acceptable : Invalid;
}

TSetTimer::TSetTimer(TimerSettings& block, PreferencesHost& host, QWidget* parent)
    : PropertyPage(tr("Timer"), parent), data_(block), host_(host) {
  auto box = [this](int id, const QString& text, QRect rect) {
    auto* b = new QCheckBox(text, this);
    b->setObjectName(Id(id));
    b->setGeometry(du_.Rect(rect.x(), rect.y(), rect.width(), rect.height()));
    return b;
  };
  // Created in the order of the block's fields; the tab order follows the page from the top.
  fixedLengthOn_ = box(179, tr("Fixed Play &Length"), {12, 35, 74, 10});
  randomOn_ = box(180, tr("&Random Play"), {12, 66, 68, 10});
  fixedTimeOn_ = box(181, tr("Fixed Play &Time"), {12, 104, 73, 10});
  for (size_t i = 0; i < kTimerTextFields.size(); ++i) {
    const TimerTextField& f = kTimerTextFields[i];
    const EditPlace& p = kEditPlaces[i];
    auto* edit = new QLineEdit(this);
    edit->setObjectName(Id(f.id));
    edit->setGeometry(du_.Rect(p.edit.x(), p.edit.y(), p.edit.width(), p.edit.height()));
    edit->setMaxLength(kTimerTextMaxLength);
    // The edit is the validator's parent and so deletes it.
    edit->setValidator(new TimerTextValidator(f.rule, edit));
    edit->setAccessibleName(Tr(kTimerFieldContext, f.name));
    auto* label = new QLabel(tr(p.label), this);
    label->setGeometry(
        du_.Rect(p.labelRect.x(), p.labelRect.y(), p.labelRect.width(), p.labelRect.height()));
    // The shortcut letter in the label moves the focus to its buddy, the edit.
    label->setBuddy(edit);
    edits_[i] = edit;
  }
  enable_ = box(188, tr("&Enable Timer"), {12, 8, 88, 10});

  for (QRect line : {QRect(8, 26, 190, 1), QRect(7, 52, 190, 1), QRect(7, 90, 190, 1)}) {
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    const QRect r = du_.Rect(line.x(), line.y(), line.width(), line.height());
    // A sunken line is drawn as a dark and a light row, so it needs 2 pixels even where 1 unit
    // converts to less.
    rule->setGeometry(r.x(), r.y(), r.width(), std::max(2, r.height()));
  }

  // enable_ stands at the top of the page but is created last, so the order of creation would put
  // it at the end of the tab order.
  setTabOrder(enable_, fixedLengthOn_);
  setTabOrder(fixedLengthOn_, edits_[0]);
  setTabOrder(edits_[0], randomOn_);
  setTabOrder(randomOn_, edits_[1]);
  setTabOrder(edits_[1], edits_[2]);
  setTabOrder(edits_[2], fixedTimeOn_);
  setTabOrder(fixedTimeOn_, edits_[3]);
  setTabOrder(edits_[3], edits_[4]);
}

QCheckBox* TSetTimer::CheckBox(int id) const {
  return findChild<QCheckBox*>(Id(id), Qt::FindDirectChildrenOnly);
}

QLineEdit* TSetTimer::Edit(int id) const {
  return findChild<QLineEdit*>(Id(id), Qt::FindDirectChildrenOnly);
}

void TSetTimer::SetupPage() {
  fixedLengthOn_->setChecked(data_.FixedLengthOn != 0);
  randomOn_->setChecked(data_.RandomOn != 0);
  fixedTimeOn_->setChecked(data_.FixedTimeOn != 0);
  for (size_t i = 0; i < kTimerTextFields.size(); ++i)
    edits_[i]->setText(QString::fromStdString(data_.*kTimerTextFields[i].field));
  enable_->setChecked(data_.Enable != 0);
}

TimerSettings TSetTimer::FromControls() const {
  TimerSettings t;
  t.FixedLengthOn = fixedLengthOn_->isChecked() ? 1 : 0;
  t.RandomOn = randomOn_->isChecked() ? 1 : 0;
  t.FixedTimeOn = fixedTimeOn_->isChecked() ? 1 : 0;
  for (size_t i = 0; i < kTimerTextFields.size(); ++i)
    t.*kTimerTextFields[i].field = edits_[i]->text().toStdString();
  t.Enable = enable_->isChecked() ? 1 : 0;
  return t;
}

bool TSetTimer::CanClose() {
  // Works on a copy, so a refusal leaves the block as it was. refusal->field is an index into
  // edits_, and OptionsSheet::accept gives the focus to the control named here.
  const auto refusal = CheckTimerTexts(FromControls());
  if (!refusal) return true;
  host_.Boxes().Show(refusal->message, UiText::Verbatim("Chirrava"), MessageIcon::Warning);
  Refuse(edits_[refusal->field]);
  return false;
}

void TSetTimer::Apply() {
  // Replaces the whole block the sheet passed in, its settings.TimerData; CmPreferences has the
  // host apply it once the sheet has closed.
  data_ = FromControls();
}

}  // namespace chv

/*
 * Builds the About box at a fixed size and runs it modally. The constructor first gives the labels
 * stand-by texts, then replaces them with what the version lookup finds; it reads the lookup only
 * while it runs and keeps no reference to it. The child widgets belong to the dialog, which lives
 * on ShowAboutBox's stack until exec returns.
 */
#include "desktop/about/about_box.h"

#include <QLabel>
#include <QPushButton>

#include "desktop/about/hot_link.h"
#include "desktop/resources/program_icon.h"
#include "control/version_block.h"
#include "desktop/kit/dialog_units.h"
#include "desktop/kit/translation.h"

namespace chv {

namespace {

QString FromView(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QLabel* Static(const QString& text, QRect rect, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(rect);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // Shown as it stands: an '&' in a name is not a mnemonic.
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

AboutDlg::AboutDlg(QWidget* parent, const ProjectRCVersion& version) : QDialog(parent) {
  setWindowTitle(tr("About Chirrava"));
  setFont(DialogFont());
  // Built after setFont, since the units are taken from the dialog's font and all the geometry
  // below depends on them.
  const DialogUnits du(font());
  setFixedSize(du.Size(223, 107));

  icon_ = new QLabel(this);
  const QRect iconRect = du.Rect(8, 7, 21, 20);
  icon_->setGeometry(iconRect);
  const QIcon appIcon = ProgramIcon();
  // The shorter side, so that the square icon fits the rectangle whatever the font's proportions.
  const int side = std::min(iconRect.width(), iconRect.height());
  icon_->setPixmap(appIcon.pixmap(QSize(side, side), devicePixelRatio()));
  icon_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  version_ = Static(Tr(kAboutContext, kVersionTemplate.data()), du.Rect(37, 7, 150, 9), this);
  legal_ = Static(tr("Copyright"), du.Rect(37, 18, 150, 26), this);
  link_ = new THotLink(FromView(AboutLinkAddress), this);
  link_->setGeometry(du.Rect(37, 46, 150, 12));
  ok_ = new QPushButton(tr("&OK"), this);
  ok_->setGeometry(du.Rect(88, 88, 48, 15));
  ok_->setDefault(true);
  // The cancel button of the box: OK ends it as Esc and Close do.
  connect(ok_, &QPushButton::clicked, this, &QDialog::reject);
  setTabOrder(link_, ok_);

  // The label's translated text serves as the template; if the name or number is missing, it comes
  // back unchanged.
  const std::string line = ComposeVersionLine(version_->text().toStdString(), version);
  version_->setText(QString::fromStdString(line));
  // The block's text is English: the box shows it translated.
  if (const auto legal = version.QueryLegalText())
    legal_->setText(Tr(kAboutContext, std::string(*legal).c_str()));
  // Focus starts on OK although the link comes first in the tab order, so Space does not open the
  // browser.
  ok_->setFocus();
}

void ShowAboutBox(QWidget* parent) {
  const ProjectRCVersion version(&ProgramVersionBlock());
  AboutDlg box(parent, version);
  box.exec();
}

}  // namespace chv

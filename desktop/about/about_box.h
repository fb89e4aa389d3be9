#pragma once
// The About box: the program's icon, its name and version, its legal notice and a link to its
// home page. OK, Enter, Esc and the window's close button all end it the same way.
#include <QDialog>

class QLabel;
class QPushButton;

namespace chv {

class ProjectRCVersion;
class THotLink;

class AboutDlg final : public QDialog {
  Q_OBJECT
 public:
  // version: where the texts come from (the program's own block in the program).
  AboutDlg(QWidget* parent, const ProjectRCVersion& version);

  QLabel* VersionLine() const { return version_; }  // 22001
  QLabel* LegalText() const { return legal_; }      // 22002
  THotLink* Link() const { return link_; }          // 101
  QPushButton* OkButton() const { return ok_; }     // 2

 private:
  QLabel* icon_;
  QLabel* version_;
  QLabel* legal_;
  THotLink* link_;
  QPushButton* ok_;
};

// The About command: the box over parent, modal, with this program's version block.
void ShowAboutBox(QWidget* parent);

}  // namespace chv

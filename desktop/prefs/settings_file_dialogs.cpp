/*
 * Runs Qt's file dialog from an OpenSaveData record and writes the user's choice back into it. The
 * record's flags, filters and filter index are turned into Qt's options, and once the dialog is
 * accepted the chosen path and filter go the other way. A cancelled dialog returns false and
 * leaves the record unchanged. The question about replacing a file is also here, as a separate
 * call.
 */
#include "desktop/prefs/settings_file_dialogs.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "desktop/kit/translation.h"

namespace chv {

bool RunSettingsFileDialog(QWidget* parent, FileDialogKind kind, OpenSaveData& data,
                           const std::string& startDirectory) {
  QFileDialog dialog(parent);
  const bool open = kind == FileDialogKind::Open;
  dialog.setWindowTitle(open ? QCoreApplication::translate("chv::SettingsFileDialogs", "Open Settings")
                             : QCoreApplication::translate("chv::SettingsFileDialogs",
                                                           "Save Settings As"));
  dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode((data.Flags & OFN_FILEMUSTEXIST) != 0 ? QFileDialog::ExistingFile
                                                           : QFileDialog::AnyFile);
  // The flag asks for the overwrite question while Qt's option turns it off, so the option is set
  // when the flag is absent.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, (data.Flags & OFN_OVERWRITEPROMPT) == 0);
  QStringList filters;
  for (const FileFilter& f : SplitFilter(data.Filter)) {
    // The descriptions are the settings' own texts (settings_files.h), translated here.
    const QString description = Tr(kSettingsFilesContext, f.description.c_str());
    // Qt reads the patterns from the parentheses of a description.
    filters << (description.contains(u'(') ? description
                                           : QStringLiteral("%1 (%2)").arg(
                                                 description, QString::fromStdString(f.pattern)));
  }
  dialog.setNameFilters(filters);
  // The index counts from 1; 0 or a number past the list leaves the dialog's own choice of filter
  // in place.
  if (data.FilterIndex >= 1 && data.FilterIndex <= filters.size())
    dialog.selectNameFilter(filters[data.FilterIndex - 1]);
  dialog.setDefaultSuffix(QString::fromStdString(data.DefExt));
  if (!data.FileName.empty())
    dialog.selectFile(QString::fromStdString(data.FileName));
  else if (!startDirectory.empty())
    dialog.setDirectory(QString::fromStdString(startDirectory));

  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  data.FileName = dialog.selectedFiles().constFirst().toStdString();
  // indexOf counts from 0 and gives -1 for a filter not in the list, so the sum is 0 there and the
  // next line makes it 1.
  data.FilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  if (data.FilterIndex < 1) data.FilterIndex = 1;
  return true;
}

bool ConfirmSettingsOverwrite(QWidget* parent, const std::string& path) {
  // No is the default button and only Yes returns true, so pressing Enter at once replaces
  // nothing.
  return QMessageBox::question(parent,
                               QCoreApplication::translate("chv::SettingsFileDialogs",
                                                           "Save Settings As"),
                               QCoreApplication::translate("chv::SettingsFileDialogs",
                                                           "%1 already exists.\nDo you want to "
                                                           "replace it?")
                                   .arg(QString::fromStdString(path)),
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace chv

#pragma once
// The open and save dialogs of the settings-file commands, over Qt's file dialogs.
#include <string>

#include "settings/settings_files.h"

class QWidget;

namespace chv {

// Runs the dialog of kind modally over parent, as SettingsFilesUi::RunFileDialog describes.
// startDirectory: where it opens when data holds no name yet.
bool RunSettingsFileDialog(QWidget* parent, FileDialogKind kind, OpenSaveData& data,
                           const std::string& startDirectory);

// "Replace it?", asked over parent.
bool ConfirmSettingsOverwrite(QWidget* parent, const std::string& path);

}  // namespace chv

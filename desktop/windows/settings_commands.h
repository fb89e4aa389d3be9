#pragma once
// The commands of the settings files, the Preferences sheet and the About box, as the main
// window offers them: Open Settings, Save Settings, Save Settings As, Preferences and About.
// The application object owns one of these for the whole run (its file dialogs' data lives
// here) and hands it its command table once.
#include "desktop/kit/qt_messages.h"
#include "platform/ini/profile_files.h"
#include "desktop/prefs/preferences_host.h"
#include "settings/settings_files.h"

namespace chv {

class CommandTable;
class SDIDecFrame;

class SettingsCommands final : public SettingsFilesUi, public PreferencesHost {
 public:
  // app: for reading and writing settings, the record; frame: the main window, with its panel.
  SettingsCommands(SettingsApp& app, TSettings& settings, ProfileFiles& files, SDIDecFrame& frame);

  void Install(CommandTable& commands);

  SettingsFiles& Files() { return files_; }

  // SettingsFilesUi.
  bool PanelCanClose() override { return true; }
  bool RunFileDialog(FileDialogKind kind, OpenSaveData& data) override;
  bool ConfirmOverwrite(const std::string& path) override;
  ProfileRead ProbeSettingsFile(const std::string& path) override;
  void ApplyTimerSettings() override;
  void ApplyPanelSettings() override;
  MessageBoxes& Boxes() override { return boxes_; }

  // PreferencesHost.
  void PostStopSound() override;
  void SetTopmost(bool on) override;
  // The program has a tray icon; where the desktop has no notification area, the icon says so
  // when the option is turned on.
  bool HasTrayIcon() const override { return true; }
  void UpdateTrayIcon() override;

 private:
  TSettings& settings_;
  ProfileFiles& profileFiles_;
  SDIDecFrame& frame_;
  QtMessageBoxes boxes_;
  SettingsFiles files_;
};

}  // namespace chv

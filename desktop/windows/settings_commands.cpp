/*
 * Binds five menu commands to the settings files, the Preferences sheet and the About box. The
 * object hands itself to the first two as their host, so control passes from a command into them
 * and comes back through the overrides, which largely forward to the frame or its panel.
 */
#include "desktop/windows/settings_commands.h"

#include "desktop/about/about_box.h"
#include "control/commands.h"
#include "desktop/windows/main_window.h"
#include "desktop/panel/main_panel.h"
#include "desktop/prefs/preferences_sheet.h"
#include "desktop/prefs/settings_file_dialogs.h"
#include "settings/settings.h"

namespace chv {

// files_ is the last member, so the references and boxes_ are already set when it receives *this.
SettingsCommands::SettingsCommands(SettingsApp& app, TSettings& settings, ProfileFiles& files,
                                   SDIDecFrame& frame)
    : settings_(settings),
      profileFiles_(files),
      frame_(frame),
      boxes_(&frame),
      files_(app, settings, *this) {}

// The handlers capture this, so the object must live as long as the table can run them.
void SettingsCommands::Install(CommandTable& commands) {
  commands.Set(CM_FILEOPEN, [this] { files_.OpenSettings(); });
  commands.Set(CM_FILESAVE, [this] { files_.SaveSettings(); });
  commands.Set(CM_FILESAVEAS, [this] { files_.SaveSettingsAs(); });
  commands.Set(CM_PREFERENCES, [this] { CmPreferences(*this, settings_, &frame_); });
  commands.Set(CM_HELPABOUT, [this] { ShowAboutBox(&frame_); });
}

bool SettingsCommands::RunFileDialog(FileDialogKind kind, OpenSaveData& data) {
  // Before anything has been chosen, the dialogs open where the program's own file lives.
  std::string folder = profileFiles_.Resolve(DefaultSettingsFile, false);
  // Keeps the final slash: /home/u/chv.ini becomes /home/u/. Without a slash, rfind gives npos,
  // adding 1 wraps to 0, and the folder is empty.
  folder = folder.substr(0, folder.rfind('/') + 1);
  return RunSettingsFileDialog(&frame_, kind, data, folder);
}

bool SettingsCommands::ConfirmOverwrite(const std::string& path) {
  return ConfirmSettingsOverwrite(&frame_, path);
}

// The text read is dropped; only the outcome of the read is returned.
ProfileRead SettingsCommands::ProbeSettingsFile(const std::string& path) {
  std::string text;
  return profileFiles_.Read(profileFiles_.Resolve(path, false), text);
}

void SettingsCommands::ApplyTimerSettings() {
  frame_.ApplyTimerSettings();
}

void SettingsCommands::ApplyPanelSettings() {
  frame_.Panel()->Logic().ApplySettings();
  // A settings file opened may turn the tray icon on or off.
  frame_.UpdateTrayIcon();
}

void SettingsCommands::PostStopSound() {
  frame_.Panel()->Poster().PostMessage({UM_STOPSOUND, 0, 0});
}

void SettingsCommands::UpdateTrayIcon() {
  frame_.UpdateTrayIcon();
}

void SettingsCommands::SetTopmost(bool on) {
  frame_.SetOnTop(on);
}

}  // namespace chv

#pragma once
// Open Settings, Save Settings and Save Settings As: the data the open and save dialogs share
// for the whole run, and what each command reads, writes and applies, in which order. The
// desktop program supplies the dialogs and the windows through SettingsFilesUi.
//
// Opening another file never changes which file the program itself uses: Save Settings and
// the save at shutdown always write DefaultSettingsFile.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini/profile_files.h"
#include "platform/ui/message_box.h"
#include "settings/settings_io.h"

namespace chv {

// Dialog options, by the values the dialogs have always used.
inline constexpr uint32_t OFN_OVERWRITEPROMPT = 0x0002;  // ask before replacing a file
inline constexpr uint32_t OFN_HIDEREADONLY = 0x0004;     // no "open read-only" box
inline constexpr uint32_t OFN_FILEMUSTEXIST = 0x1000;    // only an existing file can be chosen

// The context of the settings' texts, the filters' descriptions among them.
inline constexpr const char* kSettingsFilesContext = "Settings";

// The state both dialogs work on.
struct OpenSaveData {
  uint32_t Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
  // Pairs of description and pattern, each followed by '|'.
  // Each description is English (context kSettingsFilesContext); the dialog translates it.
  std::string Filter =
      //: Keep "(*.ini)": the file dialog reads the files it lists from it.
      std::string(CHV_TRANSLATE_NOOP("Settings", "Chirrava settings (*.ini)")) + "|*.ini|";
  // Added to a chosen name that has no extension.
  std::string DefExt = "ini";
  // The full path chosen in the last dialog that ended with OK; empty at first. It may be as
  // long as the system allows.
  std::string FileName;
  // The filter chosen in the last dialog, counted from 1.
  int FilterIndex = 1;
};

struct FileFilter {
  std::string description;
  std::string pattern;
};
// The pairs of OpenSaveData::Filter; an unpaired last description is dropped.
std::vector<FileFilter> SplitFilter(std::string_view filter);

// path with "." + extension added when its last component has none.
std::string WithDefaultExtension(std::string_view path, std::string_view extension);

enum class FileDialogKind { Open, Save };

// What the commands need of the desktop program.
class SettingsFilesUi {
 public:
  virtual ~SettingsFilesUi() = default;
  // Whether the main panel agrees to be closed (it agrees whenever its controls do).
  virtual bool PanelCanClose() = 0;
  // Runs the open or the save dialog modally over the main window, starting from data (its
  // name field shows data.FileName). True when it ended with OK; data.FileName then holds
  // the chosen full path. Flags: OFN_FILEMUSTEXIST admits only existing files,
  // OFN_OVERWRITEPROMPT asks before an existing file is chosen for saving.
  virtual bool RunFileDialog(FileDialogKind kind, OpenSaveData& data) = 0;
  // Asks the user whether path, which exists, may be replaced.
  virtual bool ConfirmOverwrite(const std::string& path) = 0;
  // Whether path can be read as a settings file (through the profile store's own rules).
  virtual ProfileRead ProbeSettingsFile(const std::string& path) = 0;
  // The frame's ApplyTimerSettings and the panel's ApplySettings.
  virtual void ApplyTimerSettings() = 0;
  virtual void ApplyPanelSettings() = 0;
  // Boxes owned by the main window.
  virtual MessageBoxes& Boxes() = 0;
};

class SettingsFiles {
 public:
  SettingsFiles(SettingsApp& app, TSettings& settings, SettingsFilesUi& ui)
      : app_(app), settings_(settings), ui_(ui) {}

  // Reads every setting from a file the user picks (a key the file lacks takes its default,
  // not its current value) and puts them into effect at once.
  void OpenSettings();
  // Writes every setting to DefaultSettingsFile.
  void SaveSettings();
  // Writes every setting to a file the user picks; it may be a new one.
  void SaveSettingsAs();

  OpenSaveData FileData;

 private:
  // The dialog's answer in data, checked; false (after saying why) when it cannot be used.
  bool AcceptChosenPath(FileDialogKind kind, OpenSaveData& data);

  SettingsApp& app_;
  TSettings& settings_;
  SettingsFilesUi& ui_;
};

}  // namespace chv

/*
 * Carries the open, save and save-as commands between the file dialog and the settings record.
 * Open and save-as give the dialog a copy of FileData, then pass it through AcceptChosenPath,
 * which completes the name and may refuse it. Only an accepted choice goes back into FileData and
 * is read or written. Plain save needs no dialog and hands the record to app_.
 */
#include "settings/settings_files.h"

#include "settings/settings.h"

namespace chv {

// Each pair needs both its bars: "A|*.a|B|*.b|" gives two pairs, but without the last bar only the
// first.
std::vector<FileFilter> SplitFilter(std::string_view filter) {
  std::vector<FileFilter> pairs;
  while (true) {
    const size_t bar1 = filter.find('|');
    if (bar1 == std::string_view::npos) break;
    const size_t bar2 = filter.find('|', bar1 + 1);
    if (bar2 == std::string_view::npos) break;
    pairs.push_back({std::string(filter.substr(0, bar1)),
                     std::string(filter.substr(bar1 + 1, bar2 - bar1 - 1))});
    filter.remove_prefix(bar2 + 1);
  }
  return pairs;
}

std::string WithDefaultExtension(std::string_view path, std::string_view extension) {
  const size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::string result(path);
  // Only a dot in the last path component counts: with "ini", "a.d/x" becomes "a.d/x.ini", while
  // "x.txt" and "a.d/" stay as they are.
  if (!name.empty() && !extension.empty() && name.find('.') == std::string_view::npos)
    result.append(".").append(extension);
  return result;
}

bool SettingsFiles::AcceptChosenPath(FileDialogKind kind, OpenSaveData& data) {
  std::string path = WithDefaultExtension(data.FileName, data.DefExt);
  if (path.empty()) {
    ui_.Boxes().Show(CHV_TEXT("Settings", "The settings file has no name."),
                     CHV_TEXT("Settings", "File Error"), MessageIcon::Warning);
    return false;
  }
  // Probes the completed name, since that is the file to be read or written.
  const ProfileRead state = ui_.ProbeSettingsFile(path);
  if (kind == FileDialogKind::Open) {
    if (state != ProfileRead::Ok) {
      // Reading on would silently turn every setting into its default.
      ui_.Boxes().Show(
          CHV_TEXT("Settings", "File read not successful.\n%1")
              .Arg(PathAndReason(path, state == ProfileRead::Missing
                                           ? CHV_TEXT("Settings", "no such file")
                                           : CHV_TEXT("Settings", "cannot be read as a settings file"))),
          CHV_TEXT("Settings", "File Error"), MessageIcon::Warning);
      return false;
    }
  } else if (path != data.FileName && state != ProfileRead::Missing &&
             (data.Flags & OFN_OVERWRITEPROMPT) != 0 && !ui_.ConfirmOverwrite(path)) {
    // The dialog asked about the name as typed; the extension added here makes another name.
    return false;
  }
  // Reached only on acceptance, so a refused choice keeps the name as typed.
  data.FileName = std::move(path);
  return true;
}

void SettingsFiles::OpenSettings() {
  FileData.FileName.clear();
  if (!ui_.PanelCanClose()) return;
  OpenSaveData chosen = FileData;
  if (!ui_.RunFileDialog(FileDialogKind::Open, chosen) ||
      !AcceptChosenPath(FileDialogKind::Open, chosen))
    return;
  FileData.FileName = chosen.FileName;
  FileData.FilterIndex = chosen.FilterIndex;
  ReadSettings(app_, settings_, FileData.FileName);
  // ReadSettings has applied them once already; both steps are safe to repeat.
  ui_.ApplyTimerSettings();
  ui_.ApplyPanelSettings();
}

void SettingsFiles::SaveSettings() {
  app_.WriteOwnFile(settings_);
}

void SettingsFiles::SaveSettingsAs() {
  // The copy keeps the flag cleared below out of FileData, which the open dialog starts from, and
  // a cancelled dialog leaves the current name standing.
  OpenSaveData chosen = FileData;
  // The open dialog's flags, except that a new file may be named.
  chosen.Flags &= ~OFN_FILEMUSTEXIST;
  if (!ui_.RunFileDialog(FileDialogKind::Save, chosen) ||
      !AcceptChosenPath(FileDialogKind::Save, chosen))
    return;
  FileData.FileName = chosen.FileName;
  FileData.FilterIndex = chosen.FilterIndex;
  WriteSettings(app_, settings_, FileData.FileName);
}

}  // namespace chv

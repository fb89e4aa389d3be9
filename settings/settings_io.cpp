#include "settings/settings_io.h"

#include <limits>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "settings/settings_keys.h"

namespace chv {

namespace {

void ReadKey(ProfileStore& p, const SettingKey& k, std::string_view file, TSettings& s) {
  switch (k.kind) {
    case SettingKind::Version:
      return;
    case SettingKind::Number:
      k.field.SetNumber(s, p.GetPrivateProfileInt(k.section, k.key, k.number, file));
      return;
    case SettingKind::Flag:
      k.field.SetNumber(s, p.GetPrivateProfileInt(k.section, k.key, k.number, file) != 0 ? 1 : 0);
      return;
    case SettingKind::Level: {
      const int16_t v = p.GetPrivateProfileInt(k.section, k.key, k.number, file);
      k.field.SetNumber(s, v < k.minimum || v > k.maximum ? k.number : v);
      return;
    }
    case SettingKind::Text:
      k.field.SetText(s, p.GetPrivateProfileString(k.section, k.key, k.text, k.size, file));
      return;
    case SettingKind::Name:
      k.field.SetText(s, p.GetPrivateProfileString(k.section, k.key, k.text,
                                                   std::numeric_limits<int>::max(), file));
      return;
  }
}

std::string ValueToWrite(const SettingKey& k, const TSettings& s) {
  if (k.kind == SettingKind::Version) return k.text;
  return k.field.IsText() ? k.field.Text(s) : std::to_string(k.field.Number(s));
}

}  // namespace

void ReadSettings(SettingsApp& app, TSettings& settings, std::string_view file) {
  ProfileStore& p = app.Profile();
  for (const SettingKey& k : kSettingKeys) ReadKey(p, k, file, settings);
  // A row without a sound is no layer, whatever else the file says of it.
  const TSettings defaults = DefaultSettings();
  for (int i = 0; i < kLayerCount; ++i)
    if (!IsLayer(settings.Layers[i])) settings.Layers[i] = defaults.Layers[i];
  app.ApplySettings();
}

bool StoreSettings(ProfileStore& store, const TSettings& settings, std::string_view file,
                   UiText* why) {
  // One document, one replacement of the file: a failure leaves the old file whole, and a
  // key that cannot be stored does not keep the others from being saved.
  std::vector<ProfileEntry> entries;
  entries.reserve(kSettingKeys.size());
  for (const SettingKey& k : kSettingKeys) {
    // A layer's keys are in the file while it is a layer, so a file without layers stays
    // as it was.
    if (k.layer != 0 && !IsLayer(settings.Layers[k.layer - 1]))
      entries.push_back({k.section, k.key, {}, true});
    else
      entries.push_back({k.section, k.key, ValueToWrite(k, settings)});
  }
  return store.WritePrivateProfileStrings(entries, file, why);
}

bool WriteSettings(SettingsApp& app, const TSettings& settings, std::string_view file) {
  UiText why;
  if (StoreSettings(app.Profile(), settings, file, &why)) return true;
  app.TaskBoxes().Show(CHV_TEXT("Settings", "File write not successful.\n%1").Arg(std::move(why)),
                       CHV_TEXT("Settings", "File Error"), MessageIcon::Warning);
  return false;
}

bool SettingsApp::WriteOwnFile(const TSettings& settings) {
  return WriteSettings(*this, settings, DefaultSettingsFile);
}

}  // namespace chv

/*
 * Builds the default record from the key table; fields that no key sets keep their initializers
 * from TSettings.
 */
#include "settings/settings.h"

#include "settings/settings_keys.h"

namespace chv {

TSettings DefaultSettings() {
  TSettings s;
  for (const SettingKey& k : kSettingKeys) {
    if (k.kind == SettingKind::Version) continue;
    if (k.field.IsText())
      k.field.SetText(s, k.text);
    else
      k.field.SetNumber(s, k.number);
  }
  return s;
}

}  // namespace chv

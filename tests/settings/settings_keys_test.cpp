#include "settings/settings_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/files/no_case.h"

namespace chv {
namespace {

// The store matches sections and keys without regard to case: two keys that differ only in
// case would be one line of the file.
TEST(SettingKeys, EachKeyOnceAndEachSectionInOneRunInTheFilesOrder) {
  std::vector<std::string> sections;
  std::set<std::string> keys;
  for (const SettingKey& k : kSettingKeys) {
    if (sections.empty() || !EqualsNoCase(sections.back(), k.section)) {
      for (const std::string& earlier : sections)
        EXPECT_FALSE(EqualsNoCase(earlier, k.section)) << k.section << " comes back";
      sections.push_back(k.section);
    }
    EXPECT_TRUE(keys.insert(LowerAscii(std::string(k.section) + "]" + k.key)).second) << k.key;
  }
  EXPECT_EQ(sections,
            (std::vector<std::string>{"Version", "Setup", "Timer", "ScreenSaver", "Desktop"}));
}

// Each key holds a field of its own: changing what one key holds changes what no other key
// holds.
TEST(SettingKeys, NoTwoKeysShareAField) {
  const TSettings defaults = DefaultSettings();
  for (const SettingKey& changed : kSettingKeys) {
    if (changed.kind == SettingKind::Version) continue;
    TSettings s = defaults;
    if (changed.field.IsText())
      changed.field.SetText(s, changed.field.Text(s) + "x");
    else
      changed.field.SetNumber(s, static_cast<int16_t>(changed.field.Number(s) + 1));
    EXPECT_NE(s, defaults) << changed.key;
    for (const SettingKey& other : kSettingKeys) {
      if (&other == &changed || other.kind == SettingKind::Version) continue;
      if (other.field.IsText())
        EXPECT_EQ(other.field.Text(s), other.field.Text(defaults))
            << changed.key << " / " << other.key;
      else
        EXPECT_EQ(other.field.Number(s), other.field.Number(defaults))
            << changed.key << " / " << other.key;
    }
  }
}

}  // namespace
}  // namespace chv

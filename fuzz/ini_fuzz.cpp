// Any bytes as an INI file. The input starts with a section, a key and a value (each ended by
// a backslash and one more byte; "\\" stands for a backslash), and the rest is the file.
// The file is queried, the value written through the profile store, and the result checked:
// the written value reads back, every other key reads as before, only one line changed (or
// one was inserted), and writing the same value again changes nothing. Then the settings
// are read from the file, which must give every field a value its key admits, written back
// and read again, which must give the same record.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/no_case.h"
#include "platform/ini/ini_document.h"
#include "platform/ini/memory_profile_files.h"
#include "platform/ini/profile_store.h"
#include "settings/settings.h"
#include "settings/settings_io.h"
#include "settings/settings_keys.h"

namespace {

#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)

constexpr const char* kFile = "Fuzz.ini";
constexpr const char* kPath = "/profile/fuzz.ini";
constexpr int16_t kNoInt = -12345;
constexpr size_t kMaxProbes = 256;

using Probe = std::pair<std::string, std::string>;

std::optional<std::string> ValueOf(const chv::IniDocument& doc, const Probe& p) {
  const auto v = doc.Value(p.first, p.second);
  return v ? std::optional<std::string>(std::string(*v)) : std::nullopt;
}

bool SameName(std::string_view a, std::string_view b) {
  return chv::EqualsNoCase(chv::TrimBlanks(a), chv::TrimBlanks(b));
}

// What changed between two texts: the parts of each left once the longest common prefix
// and suffix are taken away.
std::pair<std::string_view, std::string_view> Changed(std::string_view before,
                                                      std::string_view after) {
  size_t prefix = 0;
  const size_t shorter = std::min(before.size(), after.size());
  while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
  size_t suffix = 0;
  while (suffix < shorter - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
    ++suffix;
  return {before.substr(prefix, before.size() - prefix - suffix),
          after.substr(prefix, after.size() - prefix - suffix)};
}

class QuietBoxes final : public chv::MessageBoxes {
 public:
  void Show(const chv::UiText&, const chv::UiText&, chv::MessageIcon) override { ++shown; }
  int shown = 0;
};

class FuzzApp final : public chv::SettingsApp {
 public:
  explicit FuzzApp(chv::ProfileFiles& files) : store_(files) {}
  chv::ProfileStore& Profile() override { return store_; }
  chv::MessageBoxes& TaskBoxes() override { return boxes; }
  QuietBoxes boxes;

 private:
  chv::ProfileStore store_;
};

void CheckStoreAgreesWithDocument(chv::ProfileStore& store, const Probe& p,
                                  const std::optional<std::string>& value) {
  const int16_t n = store.GetPrivateProfileInt(p.first, p.second, kNoInt, kFile);
  FUZZ_CHECK(n == (value ? chv::ProfileIntOfValue(*value) : kNoInt));
  const std::string s = store.GetPrivateProfileString(p.first, p.second, "dflt", 10, kFile);
  std::string expected = value ? *value : "dflt";
  expected = expected.substr(0, expected.find('\0')).substr(0, 9);
  FUZZ_CHECK(s == expected);
}

void CheckSettingsRoundTrip(const std::string& text) {
  chv::MemoryProfileFiles files;
  files.Files()[kPath] = text;
  FuzzApp app(files);
  chv::TSettings settings;
  chv::ReadSettings(app, settings, kFile);
  const chv::TSettings first = settings;
  // Whatever the file holds, every field is within what its key admits.
  for (const chv::SettingKey& k : chv::kSettingKeys) {
    const int16_t n = k.field.Number(first);
    if (k.kind == chv::SettingKind::Flag) FUZZ_CHECK(n == 0 || n == 1);
    if (k.kind == chv::SettingKind::Level) FUZZ_CHECK(n >= k.minimum && n <= k.maximum);
    if (k.kind == chv::SettingKind::Text)
      FUZZ_CHECK(k.field.Text(first).size() < static_cast<size_t>(k.size));
  }
  chv::WriteSettings(app, settings, kFile);
  if (app.boxes.shown != 0) return;  // a value the format cannot hold (a CR inside a text)
  settings = chv::TSettings{};
  chv::ReadSettings(app, settings, kFile);
  chv::TSettings expected = first;
  // Texts are read with their blanks trimmed; a cut can leave one at the end.
  for (const chv::SettingKey& k : chv::kSettingKeys)
    if (k.field.IsText())
      k.field.SetText(expected, std::string(chv::TrimBlanks(k.field.Text(expected))));
  FUZZ_CHECK(settings == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string section = in.ConsumeRandomLengthString(64);
  const std::string key = in.ConsumeRandomLengthString(64);
  const std::string value = in.ConsumeRandomLengthString(256);
  const std::string text = in.ConsumeRemainingBytesAsString();

  const chv::IniDocument doc(text);
  std::vector<Probe> probes;
  doc.ForEachKey([&](std::string_view s, std::string_view k) {
    probes.emplace_back(std::string(s), std::string(k));
    return probes.size() < kMaxProbes;
  });
  const size_t fuzzed = probes.size();
  probes.emplace_back(section, key);
  for (const chv::SettingKey& k : chv::kSettingKeys) probes.emplace_back(k.section, k.key);
  std::vector<std::optional<std::string>> before;
  for (const Probe& p : probes) before.push_back(ValueOf(doc, p));

  chv::MemoryProfileFiles files;
  files.Files()[kPath] = text;
  chv::ProfileStore store(files);
  for (size_t i = 0; i < probes.size(); ++i)
    CheckStoreAgreesWithDocument(store, probes[i], before[i]);

  const bool storable = chv::IsStorableSectionName(section) && chv::IsStorableKeyName(key) &&
                        chv::IsStorableValue(value);
  const bool written = store.WritePrivateProfileString(section, key, value, kFile);
  const std::string after = files.Files()[kPath];
  FUZZ_CHECK(written == storable);
  if (!written) {
    FUZZ_CHECK(after == text);
  } else {
    const chv::IniDocument edited(after);
    const auto back = edited.Value(section, key);
    FUZZ_CHECK(back && *back == chv::TrimBlanks(value));
    for (size_t i = 0; i < probes.size(); ++i) {
      if (SameName(probes[i].first, section) && SameName(probes[i].second, key)) continue;
      FUZZ_CHECK(ValueOf(edited, probes[i]) == before[i]);
    }
    const auto [removed, added] = Changed(text, after);
    if (before[fuzzed]) {
      // Replaced in place: the change lies within one line.
      FUZZ_CHECK(removed.find('\n') == std::string_view::npos);
      FUZZ_CHECK(added.find('\n') == std::string_view::npos);
    } else {
      FUZZ_CHECK(removed.empty());  // only inserted: every old byte is still there
    }
    chv::IniDocument again(after);
    FUZZ_CHECK(again.Set(section, key, value));
    FUZZ_CHECK(again.Text() == after);
  }

  CheckSettingsRoundTrip(text);
  return 0;
}

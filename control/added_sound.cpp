/*
 * Recognises sound file arguments, derives a sound name from a path, and finds a numbered name
 * when that one is taken. Both names are cut to kSoundNameMax. An empty result from
 * SoundNameOfFile means the path gives no usable name.
 */
#include "control/added_sound.h"

#include <algorithm>

#include "engine/sound_check.h"
#include "platform/files/no_case.h"
#include "platform/files/sound_files.h"
#include "platform/text/utf8_cut.h"

namespace chv {

namespace {

constexpr std::string_view kExtension = ".chv";

bool EndsWithExtension(std::string_view text) {
  return text.size() >= kExtension.size() &&
         EqualsNoCase(text.substr(text.size() - kExtension.size()), kExtension);
}

}  // namespace

bool IsSoundFileArgument(std::string_view arg) {
  return !arg.empty() && arg.front() != '-' && EndsWithExtension(arg);
}

std::string SoundNameOfFile(std::string_view path) {
  const size_t slash = path.rfind('/');
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (!EndsWithExtension(file)) return {};
  file.remove_suffix(kExtension.size());
  std::string name = CutUtf8(file, kSoundNameMax);
  // A cut that ends on a dot would make "..", which no sound's file may hold.
  if (name.size() < file.size())
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  // The check is made with the extension put back, because the whole file name has to be valid.
  return IsPlainFileName(name + std::string(kExtension)) ? name : std::string();
}

std::string SecondSoundName(std::string_view name, const std::vector<std::string>& listed) {
  for (int n = 2;; ++n) {
    // The number uses part of the limit: "2 " takes two from the name, "10 " three.
    const std::string number = std::to_string(n) + " ";
    const std::string candidate = number + CutUtf8(name, kSoundNameMax - number.size());
    // A listed "2 rain storm" rules out "2 rain", so "3 rain" is tried next.
    const bool clashes = std::any_of(listed.begin(), listed.end(), [&](const std::string& l) {
      return StartsWithNoCase(candidate, l) || StartsWithNoCase(l, candidate);
    });
    if (!clashes) return candidate;
  }
}

}  // namespace chv

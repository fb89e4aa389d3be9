#pragma once
// The sound list as every drop-down of sounds shows it (the panel's and the layers window's):
// one place that fills a list from the names found and reads a name back from it.
#include <string>
#include <vector>

class QComboBox;

namespace chv {

// The names found, in order, with nothing selected; the list's own signals stay quiet.
void FillSoundList(QComboBox& list, const std::vector<std::string>& names);
// The name of entry `index`, as the engine loads it; empty for -1.
std::string SoundListName(const QComboBox& list, int index);

}  // namespace chv

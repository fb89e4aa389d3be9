#pragma once
// A drop-down of the panel's sounds outside the panel (the layers window's): filled from the
// names the panel's list has, each entry keeping its name bytes as the panel's model
// (sound_list_model.h) does, and a name read back from it as the engine loads it.
#include <string>
#include <vector>

class QComboBox;

namespace chv {

// The names found, in order, with nothing selected; the list's own signals stay quiet.
void FillSoundList(QComboBox& list, const std::vector<std::string>& names);
// The name of entry `index`, as the engine loads it; empty for -1.
std::string SoundListName(const QComboBox& list, int index);

}  // namespace chv

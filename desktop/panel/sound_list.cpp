#include "desktop/panel/sound_list.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace chv {

void FillSoundList(QComboBox& list, const std::vector<std::string>& names) {
  const QSignalBlocker quiet(list);
  list.clear();
  for (const std::string& name : names) list.addItem(QString::fromStdString(name));
  list.setCurrentIndex(-1);
}

std::string SoundListName(const QComboBox& list, int index) {
  return index < 0 ? std::string() : list.itemText(index).toStdString();
}

}  // namespace chv

#include "desktop/panel/sound_list.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "desktop/panel/sound_list_model.h"

namespace chv {

void FillSoundList(QComboBox& list, const std::vector<std::string>& names) {
  const QSignalBlocker quiet(list);
  list.clear();
  // Each entry keeps the file's own name bytes, as the panel's rows do: a name that is not
  // valid UTF-8 is shown with replacement characters but still opens its file.
  for (const std::string& name : names)
    list.addItem(QString::fromStdString(name),
                 QByteArray(name.data(), static_cast<qsizetype>(name.size())));
  list.setCurrentIndex(-1);
}

std::string SoundListName(const QComboBox& list, int index) {
  if (index < 0 || index >= list.count()) return {};
  const QByteArray bytes = list.itemData(index, SoundListModel::kNameRole).toByteArray();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace chv

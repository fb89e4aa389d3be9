#include "desktop/panel/sound_list_model.h"

#include <QCoreApplication>
#include <QFont>
#include <QMetaObject>
#include <QTimer>

#include "desktop/kit/translation.h"

namespace chv {

SoundListModel::SoundListModel(SoundFiles& files, QObject* parent)
    : QAbstractListModel(parent), catalogue_(files) {}

// The catalogue stops its thread first; answers it had posted die with this object.
SoundListModel::~SoundListModel() = default;

void SoundListModel::SetSounds(const std::vector<std::string>& names) {
  beginResetModel();
  catalogue_.Reset(names);
  ++generation_;
  endResetModel();
  // After the start-up, not during it: the start-up reads the one sound it chooses, and the
  // check of the others must not compete with it for the disk.
  QTimer::singleShot(0, this, [this, generation = generation_] {
    if (generation == generation_) StartCheck();
  });
}

void SoundListModel::StartCheck() {
  const int generation = generation_;
  catalogue_.CheckInBackground([this, generation](size_t row) {
    // On the catalogue's thread: the row is shown again on the model's.
    QMetaObject::invokeMethod(
        this,
        [this, generation, row] {
          if (generation == generation_) RowChecked(static_cast<int>(row));
        },
        Qt::QueuedConnection);
  });
}

void SoundListModel::RowChecked(int row) {
  const QModelIndex at = index(row);
  emit dataChanged(at, at);
  if (row + 1 == rowCount()) emit Checked();
}

void SoundListModel::WaitChecked() {
  // The check may not have begun (it starts from the event loop), or may be over already,
  // its last answer shown: so the rows are asked, not the signal awaited.
  auto known = [this] {
    for (size_t i = 0; i < catalogue_.Size(); ++i)
      if (catalogue_.At(i).state == SoundCatalogue::State::Unchecked) return false;
    return true;
  };
  catalogue_.WaitChecked();
  while (!known()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    catalogue_.WaitChecked();
  }
  // The answers the thread posted, shown.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

std::string SoundListModel::Name(int row) const {
  return row >= 0 && row < rowCount() ? catalogue_.Names()[static_cast<size_t>(row)]
                                      : std::string();
}

int SoundListModel::RowOf(const std::string& name) const {
  const std::vector<std::string>& names = catalogue_.Names();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

bool SoundListModel::Usable(int row) {
  if (row < 0 || row >= rowCount()) return false;
  const bool known =
      catalogue_.At(static_cast<size_t>(row)).state != SoundCatalogue::State::Unchecked;
  const bool usable = catalogue_.Usable(static_cast<size_t>(row));
  if (!known) {
    const QModelIndex at = index(row);
    emit dataChanged(at, at);
  }
  return usable;
}

void SoundListModel::MarkGone(int row) {
  if (row < 0 || row >= rowCount()) return;
  catalogue_.MarkGone(static_cast<size_t>(row));
  const QModelIndex at = index(row);
  emit dataChanged(at, at);
}

int SoundListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(catalogue_.Size());
}

QVariant SoundListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const SoundCatalogue::Entry entry = catalogue_.At(static_cast<size_t>(index.row()));
  const bool unusable = entry.state == SoundCatalogue::State::Unusable;
  const bool gone = entry.state == SoundCatalogue::State::Gone;
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
      // Bytes that are not UTF-8 show as replacement characters; kNameRole keeps them.
      QString text =
          QString::fromUtf8(entry.name.data(), static_cast<qsizetype>(entry.name.size()));
      if (unusable)
        return tr("%1 (unusable)", "a sound in the list that cannot be played").arg(text);
      if (gone) return tr("%1 (gone)", "a chosen sound that has left the sound folders").arg(text);
      return text;
    }
    case kNameRole:
      return QByteArray(entry.name.data(), static_cast<qsizetype>(entry.name.size()));
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
      if (unusable) return Tr(entry.why);
      if (gone) return tr(kGoneWhy);
      return {};
    case Qt::FontRole:
      if (unusable || gone) {
        QFont italic;
        italic.setItalic(true);
        return italic;
      }
      return {};
    default:
      return {};
  }
}

}  // namespace chv

#pragma once
// The sound list as every list of sounds in the program shows it (the panel's, and any other
// window's that offers the same sounds): one row per sound, showing its name, and a sound that
// cannot be played marked " (unusable)", in italics, with what loading it says as its tooltip
// and description. Each row keeps the file's own name bytes (kNameRole), so a name that is not
// valid UTF-8 is shown with replacement characters but still opens its file. The rows are
// checked on a thread of the catalogue's own once the event loop runs; a row that is needed
// before that is checked on the spot (Usable).
#include <QAbstractListModel>
#include <string>
#include <vector>

#include "control/sound_catalogue.h"

namespace chv {

class SoundListModel final : public QAbstractListModel {
  Q_OBJECT
 public:
  // The row's name bytes, as a QByteArray.
  static constexpr int kNameRole = Qt::UserRole;
  // A sound that has left the sound folders while it is chosen (SoundPanel::SoundsChanged):
  // its tooltip, translated where it is shown.
  static constexpr const char* kGoneWhy = QT_TRANSLATE_NOOP(
      "chv::SoundListModel",
      "No longer in the sound folders: it plays on until another sound is chosen.");

  // files: as for SoundCatalogue; it outlives the model.
  explicit SoundListModel(SoundFiles& files, QObject* parent = nullptr);
  ~SoundListModel() override;

  // New rows, none known to be playable yet; their check starts once the event loop runs.
  void SetSounds(const std::vector<std::string>& names);
  const std::vector<std::string>& Sounds() const { return catalogue_.Names(); }
  // The name bytes of row; "" outside the rows.
  std::string Name(int row) const;
  // The row whose name bytes are name; -1 when none is.
  int RowOf(const std::string& name) const;
  // Whether row's sound can be played, checked now if it has not been.
  bool Usable(int row);
  // Row is no longer in the sound folders: shown so, and never read. Right after SetSounds.
  void MarkGone(int row);
  // Until every row is checked and shown as such (tests, benchmarks).
  void WaitChecked();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 signals:
  // Every row has its answer.
  void Checked();

 private:
  void StartCheck();
  void RowChecked(int row);

  SoundCatalogue catalogue_;
  int generation_ = 0;  // SetSounds calls so far: answers about an older list are dropped
};

}  // namespace chv

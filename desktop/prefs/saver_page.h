#pragma once
// The Screen Saver page: what the sound does when the screen saver starts and when it stops,
// as two groups of three radio buttons.
#include <QRadioButton>
#include <array>

#include "control/preference_rules.h"
#include "desktop/prefs/property_page.h"

namespace chv {

class TSetSaver final : public PropertyPage {
  Q_OBJECT
 public:
  TSetSaver(TSettings& settings, QWidget* parent);

  // 401..403 and 405..407.
  QRadioButton* Radio(int id) const;

  void Apply() override;

 protected:
  void SetupPage() override;

 private:
  TSettings& settings_;
  // In the order of the transfer record: start, stop, no action; twice.
  std::array<QRadioButton*, 6> radios_{};
};

}  // namespace chv

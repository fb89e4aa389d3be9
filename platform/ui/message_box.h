#pragma once
// Message boxes with an OK button. The logic reports a failure once through one of these and
// carries on; the desktop program shows a dialog, the terminal player prints a line.
#include "platform/text/ui_text.h"

namespace chv {

enum class MessageIcon { None, Information, Warning, Error };

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // Both are shown translated where the program has a translation (the desktop program).
  virtual void Show(const UiText& text, const UiText& caption,
                    MessageIcon icon = MessageIcon::None) = 0;
};

}  // namespace chv

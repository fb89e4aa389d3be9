#pragma once
// Message boxes with an OK button. The logic reports a failure once through one of these and
// carries on; the desktop program shows a dialog, the terminal player prints a line.
#include <string_view>

namespace chv {

enum class MessageIcon { None, Information, Warning, Error };

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual void Show(std::string_view text, std::string_view caption,
                    MessageIcon icon = MessageIcon::None) = 0;
};

}  // namespace chv

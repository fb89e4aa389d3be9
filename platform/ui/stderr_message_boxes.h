#pragma once
// Message boxes where nobody may be there to click OK: each becomes one line on standard
// error, "program: caption: text" in English, the text's line breaks turned into spaces. Nothing waits.
#include <string>

#include "platform/ui/message_box.h"

namespace chv {

class StderrMessageBoxes final : public MessageBoxes {
 public:
  explicit StderrMessageBoxes(std::string program) : program_(std::move(program)) {}
  void Show(const UiText& text, const UiText& caption, MessageIcon icon) override;

 private:
  std::string program_;
};

}  // namespace chv

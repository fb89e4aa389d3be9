#pragma once
// Message boxes that record what they show, in order, instead of showing it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/message_box.h"

namespace chv::test {

struct ShownBox {
  std::string text;
  std::string caption;
  MessageIcon icon = MessageIcon::None;

  // "caption: text", as one line reads when a test compares the whole box.
  std::string Line() const { return caption + ": " + text; }
};

class RecordingBoxes final : public MessageBoxes {
 public:
  void Show(std::string_view text, std::string_view caption, MessageIcon icon) override {
    shown.push_back({std::string(text), std::string(caption), icon});
    if (whileOpen) {
      const std::function<void()> run = std::move(whileOpen);
      whileOpen = nullptr;
      run();
    }
  }
  std::vector<ShownBox> shown;
  // What happens while the next box is open, as a modal box's own message loop lets messages
  // be handled: run once, inside that box's Show.
  std::function<void()> whileOpen;
};

}  // namespace chv::test

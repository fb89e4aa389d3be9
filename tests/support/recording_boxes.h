#pragma once
// Message boxes that record what they show, in order, instead of showing it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/message_box.h"

namespace chv::test {

struct ShownBox {
  std::string text;     // in English
  std::string caption;  // in English
  MessageIcon icon = MessageIcon::None;
  UiText source;  // the text as handed to the box, for what a translation would see

  // "caption: text", as one line reads when a test compares the whole box.
  std::string Line() const { return caption + ": " + text; }
};

class RecordingBoxes final : public MessageBoxes {
 public:
  void Show(const UiText& text, const UiText& caption, MessageIcon icon) override {
    shown.push_back({text.English(), caption.English(), icon, text});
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

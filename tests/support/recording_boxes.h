#pragma once
// Message boxes that record what they show, in order, instead of showing it.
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
  }
  std::vector<ShownBox> shown;
};

}  // namespace chv::test

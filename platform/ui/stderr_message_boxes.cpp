#include "platform/ui/stderr_message_boxes.h"

#include <cstdio>

namespace chv {

void StderrMessageBoxes::Show(const UiText& text, const UiText& caption, MessageIcon) {
  std::string line = program_;
  line.append(": ").append(caption.English()).append(": ").append(text.English());
  for (char& c : line)
    if (c == '\n') c = ' ';
  line += '\n';
  // One write, so that the line is not interleaved with another thread's output.
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace chv

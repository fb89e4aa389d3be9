#pragma once
// Opening the display. Qt opens it in QApplication's constructor, and where it cannot (no X
// server, no Wayland compositor, a platform plugin that is not installed) it prints several
// lines of advice and aborts the process, which dumps core. The program instead says in one
// line why there is no window and ends with status 1.
#include <QtGlobal>
#include <string>

namespace chv {

// Whether there is any display to try: false (with the reason) when the environment names
// none (no DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM), so that the program can say so at
// once instead of waiting for anything first. Whether one that is named opens is Qt's to find.
bool DisplayToTry(std::string& why);

// The one line: "<program>: no display can be opened: <reason>", on standard error.
void ReportNoDisplay(const char* program, const std::string& reason);

// Lives while the QApplication is made: Qt's messages meanwhile are held back, and passed on
// as they came once Opened() is called (or this object goes). Should Qt give up on the
// display, the process reports it with Qt's reason (ReportNoDisplay) and ends with status 1.
// One at a time.
class DisplayOpening {
 public:
  explicit DisplayOpening(const char* program);
  ~DisplayOpening();
  DisplayOpening(const DisplayOpening&) = delete;
  DisplayOpening& operator=(const DisplayOpening&) = delete;

  void Opened();

 private:
  QtMessageHandler previous_ = nullptr;
  bool open_ = false;
};

}  // namespace chv

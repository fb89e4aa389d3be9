#pragma once
// Adding a sound file to the user's sounds: chirrava FILE.chv, which is what opening a .chv
// file from a file manager runs, in the copy started or, through the single-instance socket,
// in the one that runs. The path is only ever a file to read: opened as a regular file (not a
// FIFO, a device or a folder), read once, and judged as loading it would judge it
// (ExamineSound). A file the loader refuses gets its box, and nothing is written. The bytes
// judged are what is written, whole or not at all (ReplacementFile), into the user's sound
// folder (made if missing) under the file's own name.
//
// A sound of that name already listed is the same sound when it is the same file or has the
// same bytes; otherwise a box asks: Replace (the user's sound of that name, or one installed
// elsewhere, which the user's sound folder then hides), Keep Both (the new one under another
// name, SecondSoundName) or Cancel. Keep Both is the default, since it loses nothing.
#include <string>

#include "platform/files/sound_files.h"
#include "platform/ui/message_box.h"

class QWidget;

namespace chv {

class SoundAdding {
 public:
  // files: the search path the list comes from; boxes: where the loader's refusals go; owner:
  // the window the question belongs to.
  SoundAdding(SearchPathSoundFiles& files, MessageBoxes& boxes, QWidget* owner)
      : files_(files), boxes_(boxes), owner_(owner) {}

  // The user's sound folder, one of the search path's folders (UserSoundFolder() in the
  // program). Until it is set, nothing is added.
  void SetUserFolder(std::string folder) { userFolder_ = std::move(folder); }

  // Adds the sound file at path as above: the name of the sound to choose in the list, or ""
  // when nothing was added (refused, failed or cancelled; the user has been told why).
  std::string Add(const std::string& path);

  // The question's buttons, as a test finds them.
  static const char* const kReplace;
  static const char* const kKeepBoth;

 private:
  enum class Answer { Replace, KeepBoth, Cancel };
  Answer Ask(const std::string& name, const std::string& existing, const std::string& path,
             const std::string& secondName, bool canReplace);
  bool Write(const std::string& target, const std::vector<uint8_t>& bytes);

  SearchPathSoundFiles& files_;
  MessageBoxes& boxes_;
  QWidget* owner_;
  std::string userFolder_;
};

}  // namespace chv

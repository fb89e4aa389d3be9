#pragma once
// Whether a sound can be played, and what loading it says when it cannot: the one reading of a
// sound's name, file and limits, which initdat loads by and the sound list marks its entries by.
#include <string>
#include <string_view>

#include "engine/chv_file.h"
#include "platform/files/sound_files.h"

namespace chv {

inline constexpr size_t kSoundNameMax = 39;  // characters of a sound name that are used

struct SoundVerdict {
  enum class Kind {
    Usable,
    TooNew,    // a version above the one this program plays: Play says so, the load does not
    Unusable,  // refused by the load with text
  };
  Kind kind = Kind::Unusable;
  UiText text;       // the loader's message: its own line of the original
  UiText caption;    // the box's caption
  std::string file;  // the file read or tried (the name asked for when none was found)
  UiText reason;     // what exactly is wrong

  bool Usable() const { return kind == Kind::Usable; }
  // The box's text: the loader's line, then the file and the reason.
  UiText Message() const;
};

// Reads soundName's file (".chv" appended) through files and checks it, all as initdat does;
// file holds the parsed sound when it is usable. Safe on any thread whose files allow it.
SoundVerdict ExamineSound(SoundFiles& files, std::string_view soundName, ChvFile& file);
SoundVerdict ExamineSound(SoundFiles& files, std::string_view soundName);

}  // namespace chv

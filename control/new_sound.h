#pragma once
// A sound made of a recording in the desktop program (File > New Sound from Recording): how
// the import is run (chvtool import as a child process, its arguments and what it says as it
// goes), and the name the sound is saved under in the user's sound folder.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/ui_text.h"

namespace chv {

// The arguments of `chvtool import` that builds the sound of recording into out, of the kind
// given ("texture" or "events"; empty: the kind the import finds), telling how far it has got
// (--progress). Handed to the program as they are, never through a shell; a relative
// recording is given as "./..." so that no name can be taken for an option.
std::vector<std::string> ImportArguments(const std::string& recording, const std::string& out,
                                         std::string_view kind);

// One line of what `chvtool import --progress` writes on its standard output.
struct ImportLine {
  enum class Type {
    Other,     // the closing line and anything else: nothing to show
    Progress,  // done (0 to 1) and stage
    Found,     // kind, reason and why: what the recording was taken for
    Made,      // kind, samples, rate, callsPerMinute: the sound written
  };
  Type type = Type::Other;
  double done = 0;
  std::string stage;
  std::string kind;
  std::string why;  // in English, as the import wrote it
  UiText reason;    // the same from the measures, for the user's language
  int samples = 0;
  uint32_t rate = 0;
  double callsPerMinute = 0;
};
ImportLine ParseImportLine(std::string_view line);

// Why name cannot be a new sound's name, in a sentence for the user; empty when it can. A sound's
// name is what the player loads it by: a plain file name (before ".chv") of at most
// kSoundNameMax bytes (engine/sound_check.h), with no folder separator, no "..", no control
// characters.
UiText SoundNameProblem(std::string_view name);

// The name offered for the sound of the recording at path: the recording's file name without
// its extension, with what a sound's name cannot hold turned into spaces, cut at a
// character's boundary to what a name holds, without the dots and spaces a cut leaves at its
// end. "" when nothing usable is left.
std::string SoundNameForRecording(std::string_view path);

// What the sound folders already hold under a new sound's name (without regard to case, as the
// player finds sounds).
struct SoundClash {
  enum class Kind {
    None,
    Replaces,  // a sound in the user's own folder: saving replaces it
    Hides,     // a sound in a folder after the user's (an installed one): yours plays instead
    Hidden,    // a sound in a folder before the user's (the current folder): it would play
               // instead of yours, so the name will not do
  };
  Kind kind = Kind::None;
  std::string path;  // the file that is there
};
// searchPath: the folders in the order the player looks in them; userFolder: the one of them
// the sound is saved in.
SoundClash FindSoundClash(const std::vector<std::string>& searchPath, const std::string& userFolder,
                          std::string_view name);

}  // namespace chv

#pragma once
// The names of sounds that the desktop program adds to the user's sounds (chirrava FILE.chv,
// which is what opening a .chv file from a file manager runs). A sound is known by its name,
// its file's name without ".chv"; the list shows the names in lower case and matches a saved
// name to an entry by its beginning (SoundPanel::MatchSound), from the second entry on.
#include <string>
#include <string_view>
#include <vector>

namespace chv {

// Whether a command-line argument names a sound file: it does not begin with '-' (an option,
// Qt's among them) and ends in ".chv", in any case.
bool IsSoundFileArgument(std::string_view arg);

// The name a sound file at path is added under: its file name without ".chv", cut at a
// character's boundary to what a sound name holds (and without the dots and spaces the cut
// leaves at its end). "" when the file name makes no sound name the player could open
// (nothing before ".chv", "..", control characters).
std::string SoundNameOfFile(std::string_view path);

// For keeping both sounds when name is taken: "2 rain", "3 rain"... cut to fit, the first
// that is none of the listed names and that neither begins with one nor is the beginning of
// one. "rain 2" would do for the eye, but the list, matching by beginnings, would then take
// the saved "rain" for "rain 2" at the next start. Names compare without regard to case.
std::string SecondSoundName(std::string_view name, const std::vector<std::string>& listed);

}  // namespace chv

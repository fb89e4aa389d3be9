#pragma once
// Where sound files come from. The engine asks for a file by its name ("cricket.chv"); the
// search-path implementation looks in the current directory, then the user's sound folder,
// then the installed sounds. Only plain file names are opened: no path separators, no "..",
// no control characters, not empty and not longer than a file name can be.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/ui_text.h"

namespace chv {

// What a read of a sound file says for the user's messages.
struct SoundFileReport {
  std::string file;    // the path read or tried; the name asked for when none was found
  UiText reason;       // why the read failed (the OS error, a limit); empty after a success
};

class SoundFiles {
 public:
  virtual ~SoundFiles() = default;
  // Reads the whole file; false when it cannot be found or read. report says which file it
  // was and, on failure, why. May be called from several threads at once (the sound list
  // checks its files on a thread of its own while the engine loads one).
  virtual bool Read(const std::string& fileName, std::vector<uint8_t>& out,
                    SoundFileReport& report) = 0;
  bool Read(const std::string& fileName, std::vector<uint8_t>& out) {
    SoundFileReport ignored;
    return Read(fileName, out, ignored);
  }
};

inline constexpr size_t kMaxSoundFileBytes = 8u << 20;

bool IsPlainFileName(std::string_view name);

// Reads a whole regular file of at most maxBytes; false (with the reason) otherwise.
bool ReadWholeFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out,
                   UiText* error = nullptr);

// Opens path for reading when it is a regular file, and -1 (with the reason) otherwise. The
// open itself never waits: a FIFO or a device under a sound's or a sample's name is refused,
// not waited on. The descriptor is blocking again when it is returned.
int OpenRegularFile(const std::string& path, UiText* error = nullptr);

// The same with the reason in English, for the command-line programs.
bool ReadWholeFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out,
                   std::string* error);
int OpenRegularFile(const std::string& path, std::string* error);

class SearchPathSoundFiles final : public SoundFiles {
 public:
  explicit SearchPathSoundFiles(std::vector<std::string> directories)
      : directories_(std::move(directories)) {}

  using SoundFiles::Read;
  bool Read(const std::string& fileName, std::vector<uint8_t>& out,
            SoundFileReport& report) override;
  // Full path of the file that Read would open, or "" when there is none.
  std::string Find(const std::string& fileName) const;
  // Sound names (file names without ".chv", lower case) in search order; a name found in
  // more than one folder is listed once, from the first.
  std::vector<std::string> List() const;

  const std::vector<std::string>& Directories() const { return directories_; }

 private:
  std::vector<std::string> directories_;
};

// The user's own sound folder: $XDG_DATA_HOME/chirrava/sounds (an absolute XDG_DATA_HOME),
// else ~/.local/share/chirrava/sounds; "" when neither variable is set.
std::string UserSoundFolder();

// The sound search path of this machine: ".", UserSoundFolder(), the sounds installed beside
// the running program (<bin>/../share/chirrava/sounds, the build tree alike), then
// chirrava/sounds in each absolute folder of $XDG_DATA_DIRS (default
// /usr/local/share:/usr/share). A folder is listed once.
std::vector<std::string> DefaultSoundSearchPath();

}  // namespace chv

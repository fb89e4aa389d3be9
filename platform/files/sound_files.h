#pragma once
// Where sound files come from. The engine asks for a file by its name ("cricket.chv"); the
// search-path implementation looks in the current directory, then the user's sound folder,
// then the installed sounds. Only plain file names are opened: no path separators, no "..",
// no control characters, not empty and not longer than a file name can be.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace chv {

class SoundFiles {
 public:
  virtual ~SoundFiles() = default;
  // Reads the whole file; false when it cannot be found or read.
  virtual bool Read(const std::string& fileName, std::vector<uint8_t>& out) = 0;
};

inline constexpr size_t kMaxSoundFileBytes = 8u << 20;

bool IsPlainFileName(std::string_view name);

// Reads a whole file of at most maxBytes; false (with errno-style reason) otherwise.
bool ReadWholeFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out,
                   std::string* error = nullptr);

class SearchPathSoundFiles final : public SoundFiles {
 public:
  explicit SearchPathSoundFiles(std::vector<std::string> directories)
      : directories_(std::move(directories)) {}

  bool Read(const std::string& fileName, std::vector<uint8_t>& out) override;
  // Full path of the file that Read would open, or "" when there is none.
  std::string Find(const std::string& fileName) const;
  // Sound names (file names without ".chv", lower case) in search order; a name found in
  // more than one folder is listed once, from the first.
  std::vector<std::string> List() const;

  const std::vector<std::string>& Directories() const { return directories_; }

 private:
  std::vector<std::string> directories_;
};

// The sound search path of this machine: ".", $XDG_DATA_HOME/chirrava/sounds (default
// ~/.local/share/chirrava/sounds), the sounds installed beside the running program
// (<bin>/../share/chirrava/sounds, the build tree alike), then chirrava/sounds in each absolute
// folder of $XDG_DATA_DIRS (default /usr/local/share:/usr/share). A folder is listed once.
std::vector<std::string> DefaultSoundSearchPath();

}  // namespace chv

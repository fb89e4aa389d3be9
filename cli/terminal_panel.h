#pragma once
// The terminal player's stand-ins for the desktop program's windows: message boxes become
// lines on standard error (StderrMessageBoxes), and a sound given as a path is served under its
// own name.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/sound_files.h"
#include "platform/ui/stderr_message_boxes.h"

namespace chv {

// Serves one file, given by its path, whatever name the engine asks for.
class SingleSoundFile final : public SoundFiles {
 public:
  explicit SingleSoundFile(std::string path) : path_(std::move(path)) {}
  using SoundFiles::Read;
  bool Read(const std::string& fileName, std::vector<uint8_t>& out,
            SoundFileReport& report) override;

 private:
  std::string path_;
};

// The sounds of a mix: those given as paths served under their own names, the others found
// through the search path (when there is one).
class PlaySoundFiles final : public SoundFiles {
 public:
  explicit PlaySoundFiles(std::unique_ptr<SearchPathSoundFiles> search)
      : search_(std::move(search)) {}
  // The file at `path` is the sound `name`; false when another path has that name already.
  bool Serve(const std::string& name, const std::string& path);
  using SoundFiles::Read;
  bool Read(const std::string& fileName, std::vector<uint8_t>& out,
            SoundFileReport& report) override;

 private:
  std::unique_ptr<SearchPathSoundFiles> search_;
  std::map<std::string, std::string> paths_;  // by file name ("name.chv")
};

// True when the argument names a file rather than a sound: it has a '/' or ends in ".chv".
bool IsSoundPath(const std::string& argument);
// The sound name of a path: its file name without ".chv".
std::string SoundNameOfPath(const std::string& path);

}  // namespace chv

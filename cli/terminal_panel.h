#pragma once
// The terminal player's stand-ins for the desktop program's windows: message boxes become
// lines on standard error (StderrMessageBoxes, PlayerBoxes), and a sound given as a path is served
// under its own name.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli/status_line.h"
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

// The player's message boxes: lines on standard error, but none while the user's stop signal
// waits during an Open (QuietWhileStopping): an Open that Ctrl+C cut short is not a failure
// to tell, and the player ends as Ctrl+C ends it.
class PlayerBoxes final : public MessageBoxes {
 public:
  explicit PlayerBoxes(std::string program) : next_(std::move(program)) {}
  // From now on a box shown while `stopFd` is readable says nothing; -1 ends that.
  void QuietWhileStopping(int stopFd) { stopFd_ = stopFd; }
  // The line that shows what plays on the terminal, ended before a box is written, so that
  // the box has a line of its own.
  void BreakBeforeEachBox(StatusLine* line) { line_ = line; }
  void Show(const UiText& text, const UiText& caption, MessageIcon icon) override;

 private:
  StderrMessageBoxes next_;
  int stopFd_ = -1;
  StatusLine* line_ = nullptr;
};

// True when the argument names a file rather than a sound: it has a '/' or ends in ".chv".
bool IsSoundPath(const std::string& argument);
// The sound name of a path: its file name without ".chv".
std::string SoundNameOfPath(const std::string& path);

}  // namespace chv

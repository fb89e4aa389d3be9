#pragma once
// The file a rendering goes to, in the format its name asks for: WAV by the program's own
// writer (wav_file_writer.h), FLAC and Ogg Vorbis encoded by libsndfile. Each is written as a
// ReplacementFile (platform/files/replacement_file.h): through a link to the file it names, to
// a temporary that takes the target's name only when Finish succeeds, so a failed, abandoned
// or killed rendering leaves the target as it was and nothing beside it. None is synced: a
// rendering is made again by running the command again.
//
// Only the terminal player links this (and so libsndfile's encoders): the desktop program and
// the logic never write a rendering.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/wave/frame_sink.h"

namespace chv {

enum class RenderFormat { kWav, kFlac, kOggVorbis };

// The format a file name asks for, by the extension of its last component (".wav", ".flac",
// ".ogg" or ".oga", in any case); nullopt for any other, or none.
std::optional<RenderFormat> RenderFormatOf(std::string_view path);
// What can be written, for messages: "WAV (.wav), FLAC (.flac) or Ogg Vorbis (.ogg, .oga)".
const char* RenderFormatList();
// The format's name: "WAV", "FLAC", "Ogg Vorbis".
const char* RenderFormatName(RenderFormat format);

class EncodedFileWriter;
class WavFileWriter;

// Receives 16-bit stereo frames at one rate, as the offline device plays them.
class RenderFile final : public FrameSink {
 public:
  RenderFile();
  ~RenderFile() override;
  RenderFile(const RenderFile&) = delete;
  RenderFile& operator=(const RenderFile&) = delete;

  // The most frames a file of the format can hold: a WAV file's sizes are 32-bit byte counts
  // (about 4 GiB, 13.5 hours at 22,050 Hz); FLAC and Ogg set no limit a rendering can reach.
  static uint64_t MaxFrames(RenderFormat format);

  // Starts the file; false with a reason when it cannot be written (the folder, a target that
  // is not a regular file, a libsndfile without that encoder).
  bool Open(const std::string& path, RenderFormat format, uint32_t sampleRate, std::string& error);
  void WriteFrames(const int16_t* stereo, uint32_t frames) override;
  int16_t* Claim(uint32_t frames) override;
  void Commit(uint32_t frames) override;
  // Completes the file and puts it in place; false with a reason when anything failed to
  // write (the target is then as it was and the temporary gone).
  bool Finish(std::string& error);

 private:
  FrameSink* Sink();

  std::unique_ptr<WavFileWriter> wav_;
  std::unique_ptr<EncodedFileWriter> encoded_;
};

}  // namespace chv

#pragma once
// A rendering encoded by libsndfile (FLAC, Ogg Vorbis): 16-bit stereo frames in, the encoder's
// file out, written to a ReplacementFile that takes the target's name only when Finish
// succeeds. render_file.h chooses it; nothing else uses it.
#include <cstdint>
#include <string>

#include "platform/files/replacement_file.h"
#include "platform/wave/encoded/render_file.h"
#include "platform/wave/frame_sink.h"

struct sf_private_tag;

namespace chv {

class EncodedFileWriter final : public FrameSink {
 public:
  EncodedFileWriter() = default;
  ~EncodedFileWriter() override;
  EncodedFileWriter(const EncodedFileWriter&) = delete;
  EncodedFileWriter& operator=(const EncodedFileWriter&) = delete;

  // FLAC or Ogg Vorbis; false with a reason when the file cannot be made or this libsndfile
  // has no such encoder.
  bool Open(const std::string& path, RenderFormat format, uint32_t sampleRate, std::string& error);
  // After a failure the rest is dropped: the file will not be used.
  void WriteFrames(const int16_t* stereo, uint32_t frames) override;
  // Flushes the encoder and puts the file in place.
  bool Finish(std::string& error);

 private:
  void Fail(std::string why);

  ReplacementFile out_{ReplacementFile::Sync::kNone};
  sf_private_tag* file_ = nullptr;
  std::string path_;
  std::string failure_;  // the first write failure's reason; empty while none
};

}  // namespace chv

/*
 * Picks an output format from a file name's extension and passes stereo frames to the writer for
 * that format. Open creates one of two writers and drops the other, so each later call goes to
 * whichever exists. Until Open has been called, frames are discarded and Finish reports an error.
 */
#include "platform/wave/encoded/render_file.h"

#include <algorithm>
#include <cctype>

#include "platform/wave/encoded/encoded_file_writer.h"
#include "platform/wave/offline/wav_file_writer.h"

namespace chv {

namespace {

struct Extension {
  const char* suffix;
  RenderFormat format;
};
// The one list of what a rendering may be written as.
constexpr Extension kExtensions[] = {{".wav", RenderFormat::kWav},
                                     {".flac", RenderFormat::kFlac},
                                     {".ogg", RenderFormat::kOggVorbis},
                                     {".oga", RenderFormat::kOggVorbis}};

// The strict size test keeps std::equal from reading past the front of s, and means a name that is
// only a suffix, such as ".wav", does not match.
bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
  return s.size() > suffix.size() &&
         std::equal(suffix.rbegin(), suffix.rend(), s.rbegin(), [](char a, char b) {
           // tolower is undefined for negative values, which a plain char can hold for non-ASCII
           // bytes.
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

std::optional<RenderFormat> RenderFormatOf(std::string_view path) {
  // Only the last component counts: "takes.flac/one" is tested as "one" and gives nullopt.
  const size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  for (const Extension& e : kExtensions)
    if (EndsWithNoCase(name, e.suffix)) return e.format;
  return std::nullopt;
}

const char* RenderFormatList() {
  return "WAV (.wav), FLAC (.flac) or Ogg Vorbis (.ogg, .oga)";
}

const char* RenderFormatName(RenderFormat format) {
  switch (format) {
    case RenderFormat::kWav:
      return "WAV";
    case RenderFormat::kFlac:
      return "FLAC";
    case RenderFormat::kOggVorbis:
      return "Ogg Vorbis";
  }
  return "";
}

// Defined here, where both writers are complete types, because unique_ptr needs that to delete
// them.
RenderFile::RenderFile() = default;
RenderFile::~RenderFile() = default;

uint64_t RenderFile::MaxFrames(RenderFormat format) {
  return format == RenderFormat::kWav ? WavFileWriter::kMaxFrames : UINT64_MAX;
}

bool RenderFile::Open(const std::string& path, RenderFormat format, uint32_t sampleRate,
                      std::string& error) {
  // Sink and Finish try wav_ first, so one left from an earlier Open would take the new file's
  // frames.
  wav_.reset();
  encoded_.reset();
  if (format == RenderFormat::kWav) {
    wav_ = std::make_unique<WavFileWriter>();
    return wav_->Open(path, sampleRate, error);
  }
  encoded_ = std::make_unique<EncodedFileWriter>();
  return encoded_->Open(path, format, sampleRate, error);
}

FrameSink* RenderFile::Sink() {
  if (wav_) return wav_.get();
  return encoded_.get();
}

void RenderFile::WriteFrames(const int16_t* stereo, uint32_t frames) {
  if (FrameSink* sink = Sink()) sink->WriteFrames(stereo, frames);
}

int16_t* RenderFile::Claim(uint32_t frames) {
  FrameSink* sink = Sink();
  return sink ? sink->Claim(frames) : nullptr;
}

void RenderFile::Commit(uint32_t frames) {
  if (FrameSink* sink = Sink()) sink->Commit(frames);
}

// The writer stays in place afterwards: a second call on an encoded file fails with "no file
// open".
bool RenderFile::Finish(std::string& error) {
  if (wav_) return wav_->Finish(error);
  if (encoded_) return encoded_->Finish(error);
  error = "no file open";
  return false;
}

}  // namespace chv

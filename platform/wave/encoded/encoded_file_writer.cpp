#include "platform/wave/encoded/encoded_file_writer.h"

#include <sndfile.h>

#include <cerrno>
#include <cstring>

namespace chv {

EncodedFileWriter::~EncodedFileWriter() {
  // Abandoned: the encoder lets go of the descriptor, and out_ removes the temporary.
  if (file_) sf_close(file_);
}

bool EncodedFileWriter::Open(const std::string& path, RenderFormat format, uint32_t sampleRate,
                             std::string& error) {
  SF_INFO info{};
  info.samplerate = static_cast<int>(sampleRate);
  info.channels = 2;
  info.format = format == RenderFormat::kFlac ? SF_FORMAT_FLAC | SF_FORMAT_PCM_16
                                              : SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  if (!sf_format_check(&info)) {
    error = std::string("this system's libsndfile cannot write ") + RenderFormatName(format) +
            " at " + std::to_string(sampleRate) + " Hz";
    return false;
  }
  if (!out_.Open(path, error)) return false;
  path_ = path;
  // Written by descriptor only: the stream never buffers, and the encoder may seek (FLAC
  // writes its totals at the start when it is done).
  file_ = sf_open_fd(::fileno(out_.Stream()), SFM_WRITE, &info, SF_FALSE);
  if (!file_) {
    error = path + ": " + sf_strerror(nullptr);
    return false;
  }
  return true;
}

void EncodedFileWriter::WriteFrames(const int16_t* stereo, uint32_t frames) {
  if (!file_ || !failure_.empty()) return;
  errno = 0;
  const sf_count_t written = sf_writef_short(file_, stereo, frames);
  // libsndfile says only "system error" for what the system refused (a full disk, the
  // file-size limit): the system's own reason says more.
  if (written != frames) Fail(errno != 0 ? std::strerror(errno) : sf_strerror(file_));
}

void EncodedFileWriter::Fail(std::string why) {
  if (failure_.empty()) failure_ = why.empty() ? std::strerror(EIO) : std::move(why);
}

bool EncodedFileWriter::Finish(std::string& error) {
  if (!file_) {
    error = "no file open";
    return false;
  }
  // Closing flushes what the encoder holds and, for FLAC, writes its totals.
  errno = 0;
  sf_write_sync(file_);
  if (const int e = sf_error(file_); e != SF_ERR_NO_ERROR && failure_.empty())
    Fail(errno != 0 ? std::strerror(errno) : sf_error_number(e));
  if (sf_close(file_) != 0 && failure_.empty()) Fail("the encoder could not finish the file");
  file_ = nullptr;
  if (!failure_.empty()) {
    error = path_ + ": " + failure_;
    return false;  // the temporary goes with out_
  }
  return out_.Commit(error);
}

}  // namespace chv

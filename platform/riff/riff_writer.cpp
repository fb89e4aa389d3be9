/*
 * Appends chunks to one growing byte vector behind a 12-byte form header, whose size field stays
 * zero until Finish fills it in on a copy, so more chunks can be added afterwards and Finish
 * called again.
 */
#include "platform/riff/riff_writer.h"

namespace chv {

namespace {
void AppendId(std::vector<uint8_t>& out, std::string_view id) {
  for (size_t i = 0; i < 4; ++i) out.push_back(i < id.size() ? static_cast<uint8_t>(id[i]) : ' ');
}
}  // namespace

void AppendLe16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void AppendLe32(std::vector<uint8_t>& out, uint32_t v) {
  AppendLe16(out, static_cast<uint16_t>(v));
  AppendLe16(out, static_cast<uint16_t>(v >> 16));
}

RiffWriter::RiffWriter(std::string_view formType) {
  AppendId(bytes_, "RIFF");
  AppendLe32(bytes_, 0);
  AppendId(bytes_, formType);
}

RiffWriter& RiffWriter::Chunk(std::string_view id, std::span<const uint8_t> body) {
  AppendId(bytes_, id);
  AppendLe32(bytes_, static_cast<uint32_t>(body.size()));
  bytes_.insert(bytes_.end(), body.begin(), body.end());
  if (body.size() & 1) bytes_.push_back(0);
  return *this;
}

std::vector<uint8_t> RiffWriter::Finish() const {
  std::vector<uint8_t> out = bytes_;
  // The form's size leaves out its identifier and the size field itself: with one 5-byte chunk the
  // file has 12 + 8 + 5 + 1 = 26 bytes, and 18 is stored.
  const uint32_t size = static_cast<uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(size >> (8 * i));
  return out;
}

}  // namespace chv

/*
 * Walks RIFF chunks in a byte span with one cursor, position_, which Search, Read and Ascend move.
 * A caller descends into the form, then into a chunk, reads its body in one or more pieces, and
 * ascends to reach the next sibling. Search moves the cursor only on a match, so after a miss
 * another identifier can be tried from the same place.
 */
#include "platform/riff/riff_reader.h"

#include <cstring>

namespace chv {

namespace {
constexpr FourCC kRiff = MakeFourCC('R', 'I', 'F', 'F');
constexpr FourCC kList = MakeFourCC('L', 'I', 'S', 'T');

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
}  // namespace

FourCC StringToFourCC(const char* s) {
  char c[4] = {' ', ' ', ' ', ' '};
  for (int i = 0; i < 4 && s[i]; ++i) c[i] = s[i];
  return MakeFourCC(c[0], c[1], c[2], c[3]);
}

bool RiffReader::Search(FourCC id, FourCC formType, bool wantForm, size_t limit, RiffChunk& out) {
  size_t pos = position_;
  // The first test keeps limit - 8 from wrapping below zero; the second makes sure a whole 8-byte
  // header fits.
  while (limit >= 8 && pos <= limit - 8) {
    const FourCC ckid = Le32(file_.data() + pos);
    const uint32_t size = Le32(file_.data() + pos + 4);
    const size_t body = pos + 8;
    if (size > limit - body) return false;  // claims more than its parent holds
    const size_t end = body + size;
    if (ckid == id) {
      if (!wantForm) {
        out = RiffChunk{ckid, size, 0, body, end};
        position_ = body;
        return true;
      }
      if (size >= 4 && Le32(file_.data() + body) == formType) {
        out = RiffChunk{ckid, size, formType, body + 4, end};
        position_ = body + 4;
        return true;
      }
    }
    // The size field leaves out the pad byte: a 5-byte body at 20 ends at 25, and the next header
    // is at 26.
    pos = end + (size & 1);
  }
  return false;
}

bool RiffReader::DescendRiff(FourCC formType, RiffChunk& out) {
  return Search(kRiff, formType, true, file_.size(), out);
}

bool RiffReader::Descend(FourCC id, const RiffChunk& parent, RiffChunk& out) {
  if (position_ < parent.dataOffset || position_ > parent.bodyEnd) return false;
  const bool form = id == kRiff || id == kList;
  return Search(id, 0, false, parent.bodyEnd, out) && (!form || out.cksize >= 4);
}

size_t RiffReader::Read(const RiffChunk& chunk, uint8_t* dst, size_t n) {
  // At the end of the body this gives 0, which ends a read loop.
  if (position_ < chunk.dataOffset || position_ >= chunk.bodyEnd) return 0;
  const size_t left = chunk.bodyEnd - position_;
  if (n > left) n = left;
  std::memcpy(dst, file_.data() + position_, n);
  position_ += n;
  return n;
}

bool RiffReader::Ascend(const RiffChunk& chunk) {
  if (chunk.bodyEnd > file_.size()) return false;
  size_t next = chunk.bodyEnd + (chunk.cksize & 1);
  if (next > file_.size()) next = file_.size();
  position_ = next;
  return true;
}

}  // namespace chv

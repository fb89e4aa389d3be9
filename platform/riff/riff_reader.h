#pragma once
// RIFF chunk reading over a file held in memory, with the search rules of the classic
// multimedia file services: a chunk is searched forward from the current position inside its
// parent, skipping chunks with other identifiers; a body of odd size is followed by a pad
// byte. Every size is checked against what is left of its parent and of the file: a chunk
// that claims more ends the search.
#include <cstddef>
#include <cstdint>
#include <span>

namespace chv {

using FourCC = uint32_t;

constexpr FourCC MakeFourCC(char a, char b, char c, char d) {
  return static_cast<FourCC>(static_cast<uint8_t>(a)) |
         static_cast<FourCC>(static_cast<uint8_t>(b)) << 8 |
         static_cast<FourCC>(static_cast<uint8_t>(c)) << 16 |
         static_cast<FourCC>(static_cast<uint8_t>(d)) << 24;
}
// "abcd" -> its four-character code; shorter strings are padded with blanks.
FourCC StringToFourCC(const char* s);

struct RiffChunk {
  FourCC ckid = 0;
  uint32_t cksize = 0;
  FourCC fccType = 0;     // form type of a RIFF or LIST chunk
  size_t dataOffset = 0;  // first byte of the body (after the form type for RIFF/LIST)
  size_t bodyEnd = 0;     // one past the last byte of the body
};

class RiffReader {
 public:
  explicit RiffReader(std::span<const uint8_t> file) : file_(file) {}

  // Finds, from the current position at the top level of the file, a RIFF chunk of the given
  // form type. Leaves the position just after the form type.
  bool DescendRiff(FourCC formType, RiffChunk& out);
  // Finds, from the current position inside parent, a chunk with the given identifier.
  // Leaves the position at the start of its body.
  bool Descend(FourCC id, const RiffChunk& parent, RiffChunk& out);
  // Reads up to n bytes from the current position, never past the end of chunk's body.
  size_t Read(const RiffChunk& chunk, uint8_t* dst, size_t n);
  // Moves to just past the chunk and its pad byte (a pad missing at the end of the file is
  // tolerated).
  bool Ascend(const RiffChunk& chunk);

  size_t Position() const { return position_; }

 private:
  bool Search(FourCC id, FourCC formType, bool wantForm, size_t limit, RiffChunk& out);

  std::span<const uint8_t> file_;
  size_t position_ = 0;
};

}  // namespace chv

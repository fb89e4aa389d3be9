#pragma once
// Builds a RIFF file in memory: one form with chunks in the order added, odd bodies padded.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace chv {

class RiffWriter {
 public:
  explicit RiffWriter(std::string_view formType);
  RiffWriter& Chunk(std::string_view id, std::span<const uint8_t> body);
  // The file bytes, with the form's size filled in.
  std::vector<uint8_t> Finish() const;

 private:
  std::vector<uint8_t> bytes_;
};

// Little-endian helpers for building chunk bodies.
void AppendLe16(std::vector<uint8_t>& out, uint16_t v);
void AppendLe32(std::vector<uint8_t>& out, uint32_t v);

}  // namespace chv

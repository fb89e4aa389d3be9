#pragma once
// Cutting text that is UTF-8 to a number of bytes, as fixed-size fields and names need.
#include <cstddef>
#include <string>
#include <string_view>

namespace chv {

// text cut to at most max bytes, never inside a UTF-8 sequence (a continuation byte is never
// the first one left out).
inline std::string CutUtf8(std::string_view text, size_t max) {
  if (text.size() <= max) return std::string(text);
  size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

}  // namespace chv

/*
 * Answers lookups and makes edits on INI text by scanning its lines afresh on each call.
 * ForEachLine cuts the text into offset ranges, Classify tells headers and keys apart, and the
 * lambdas in Value, Set and Remove track whether the scan is inside the wanted section, stopping
 * at the header that follows it. Edits splice bytes at the offsets the scan found, which leaves
 * the rest of the text alone. Those offsets and the name views refer to text_ and hold only until
 * it changes.
 */
#include "platform/ini/ini_document.h"

#include <algorithm>

#include "platform/files/no_case.h"

namespace chv {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Offsets of one line in the text: [begin, contentEnd) is its text, [contentEnd, end) its
// ending ("", "\n" or "\r\n").
struct Line {
  size_t begin = 0;
  size_t contentEnd = 0;
  size_t end = 0;
  bool HasEnding() const { return end > contentEnd; }
};

enum class LineKind { Other, Header, Key };

struct LineInfo {
  LineKind kind = LineKind::Other;
  std::string_view name;  // section or key, blanks trimmed
  // Counted from the start of the whole text, not of the line, so Set can splice with it directly.
  size_t valueBegin = 0;  // key lines: offset of the first byte after '=' and its blanks
};

// Visits every line of text in order until visit returns false.
template <typename Visit>
void ForEachLine(const std::string& text, Visit visit) {
  size_t pos = 0;
  while (pos < text.size()) {
    Line line;
    line.begin = pos;
    const size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) {
      line.contentEnd = line.end = text.size();
    } else {
      line.end = nl + 1;
      // The nl > pos test keeps an empty line from looking at the byte before its own start. For
      // "a=1\r\n" at offset 0, nl is 4, contentEnd 3 and end 5.
      line.contentEnd = (nl > pos && text[nl - 1] == '\r') ? nl - 1 : nl;
    }
    // A visitor that edits the text must return false: line.end was measured before the edit and
    // would no longer mark the start of the next line.
    if (!visit(line)) return;
    pos = line.end;
  }
}

LineInfo Classify(const std::string& text, const Line& line) {
  size_t start = line.begin;
  // Left in place, the mark would be the first character of the line, and a "[section]" there
  // would not be seen as a header.
  if (start == 0 && text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0)
    start = std::min(kByteOrderMark.size(), line.contentEnd);
  const std::string_view content(text.data() + start, line.contentEnd - start);
  const std::string_view trimmed = TrimBlanks(content);
  LineInfo info;
  if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') return info;
  if (trimmed[0] == '[') {
    // A line that starts with '[' but has no ']' stays Other even when it holds '=', so "[a=1" is
    // never a key.
    const size_t close = trimmed.find(']');
    if (close != std::string_view::npos) {
      info.kind = LineKind::Header;
      info.name = TrimBlanks(trimmed.substr(1, close - 1));
    }
    return info;
  }
  const size_t eq = content.find('=');
  if (eq == std::string_view::npos) return info;
  info.kind = LineKind::Key;
  info.name = TrimBlanks(content.substr(0, eq));
  // For "vol = 7" at offset 0, eq is 4 and v moves from 5 to 6, the offset of '7'. With nothing
  // but blanks after '=', v stops at contentEnd and the value is empty.
  size_t v = start + eq + 1;
  while (v < line.contentEnd && IsBlank(text[v])) ++v;
  info.valueBegin = v;
  return info;
}

bool HasLineBreakOrNul(std::string_view s) {
  // The explicit length 3 is needed: a view made from the bare literal would end at the NUL and
  // leave it out of the search.
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// The line ending new lines get: the one the text already uses on its first line.
std::string_view DocumentEnding(const std::string& text) {
  const size_t nl = text.find('\n');
  if (nl != std::string::npos && nl > 0 && text[nl - 1] == '\r') return "\r\n";
  return "\n";
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
  size_t b = 0;
  size_t e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  return text.substr(b, e - b);
}

bool IsStorableSectionName(std::string_view section) {
  const std::string_view s = TrimBlanks(section);
  // Classify ends a name at the first ']', so "a]b" would read back as "a".
  return !s.empty() && s.find(']') == std::string_view::npos && !HasLineBreakOrNul(s);
}

bool IsStorableKeyName(std::string_view key) {
  const std::string_view k = TrimBlanks(key);
  return !k.empty() && k[0] != '[' && k[0] != ';' && k[0] != '#' &&
         k.find('=') == std::string_view::npos && !HasLineBreakOrNul(k);
}

bool IsStorableValue(std::string_view value) {
  // '=' is allowed in a value, since Classify splits a line at its first '=' only.
  return !HasLineBreakOrNul(value);
}

int16_t ProfileIntOfValue(std::string_view value) {
  const std::string_view v = TrimBlanks(value);
  size_t i = 0;
  const bool negative = i < v.size() && v[i] == '-';
  if (negative) ++i;
  // Unsigned 16-bit accumulation: wrapping is defined and matches a 16-bit atoi.
  uint16_t n = 0;
  // "65537" gives 1, "40000" gives -25536 and "12abc" gives 12; a leading '+' is no digit and
  // gives 0.
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i)
    n = static_cast<uint16_t>(n * 10u + static_cast<unsigned>(v[i] - '0'));
  if (negative) n = static_cast<uint16_t>(0u - n);
  return static_cast<int16_t>(n);
}

std::optional<std::string_view> IniDocument::Value(std::string_view section,
                                                   std::string_view key) const {
  const std::string_view s = TrimBlanks(section);
  const std::string_view k = TrimBlanks(key);
  // Lines such as "[]" and "=5" classify with empty names, which an empty argument would otherwise
  // match.
  if (s.empty() || k.empty()) return std::nullopt;
  std::optional<std::string_view> found;
  bool inSection = false;
  ForEachLine(text_, [&](const Line& line) {
    const LineInfo info = Classify(text_, line);
    if (info.kind == LineKind::Header) {
      if (inSection) return false;  // past the first section of that name
      inSection = EqualsNoCase(info.name, s);
    } else if (info.kind == LineKind::Key && inSection && EqualsNoCase(info.name, k)) {
      // The result is a view into text_, so a caller must copy it before changing the document.
      found = TrimBlanks(
          std::string_view(text_).substr(info.valueBegin, line.contentEnd - info.valueBegin));
      return false;
    }
    return true;
  });
  return found;
}

bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  // All three checks come before any edit, which is what leaves the text unchanged on failure.
  if (!IsStorableSectionName(section) || !IsStorableKeyName(key) || !IsStorableValue(value))
    return false;
  const std::string_view s = TrimBlanks(section);
  const std::string_view k = TrimBlanks(key);
  // Surrounding blanks would not read back, and leading ones would merge with the spacing
  // kept after '=' each time the value is replaced.
  value = TrimBlanks(value);
  const std::string_view ending = DocumentEnding(text_);

  bool inSection = false;
  bool replaced = false;
  Line anchor;  // the header or last key line of the section: a new key goes after it
  ForEachLine(text_, [&](const Line& line) {
    const LineInfo info = Classify(text_, line);
    if (info.kind == LineKind::Header) {
      if (inSection) return false;
      inSection = EqualsNoCase(info.name, s);
      if (inSection) anchor = line;
    } else if (info.kind == LineKind::Key && inSection) {
      if (EqualsNoCase(info.name, k)) {
        text_.replace(info.valueBegin, line.contentEnd - info.valueBegin, value);
        replaced = true;
        return false;
      }
      // Moving the anchor on key lines only keeps trailing blank lines and comments below the new
      // key: adding y=2 to "[a]\nx=1\n\n[b]\n" gives "[a]\nx=1\ny=2\n\n[b]\n".
      anchor = line;
    }
    return true;
  });
  if (replaced) return true;

  std::string keyLine;
  keyLine.reserve(k.size() + value.size() + 3);
  keyLine.append(k).append("=").append(value).append(ending);
  if (inSection) {
    // The anchor lacks an ending only when it is the last line of the text.
    if (!anchor.HasEnding()) keyLine.insert(0, ending);
    // For "[a]\nx=1" without a final line break, the anchor ends at 7 and "\ny=2\n" goes in there,
    // so the new key does not run on from "x=1".
    text_.insert(anchor.end, keyLine);
    return true;
  }
  // Without this, the new header would be joined to an unfinished last line and not be read as a
  // header.
  if (!text_.empty() && text_.back() != '\n') text_.append(ending);
  text_.append("[").append(s).append("]").append(ending).append(keyLine);
  return true;
}

bool IniDocument::Remove(std::string_view section, std::string_view key) {
  const std::string_view s = TrimBlanks(section);
  const std::string_view k = TrimBlanks(key);
  if (s.empty() || k.empty()) return false;
  bool inSection = false;
  bool removed = false;
  ForEachLine(text_, [&](const Line& line) {
    const LineInfo info = Classify(text_, line);
    if (info.kind == LineKind::Header) {
      if (inSection) return false;
      inSection = EqualsNoCase(info.name, s);
    } else if (info.kind == LineKind::Key && inSection && EqualsNoCase(info.name, k)) {
      // Only the first match goes, so a later duplicate in the same section becomes the value that
      // is read: after removing x from "[a]\nx=1\nx=2\n", Value gives "2".
      text_.erase(line.begin, line.end - line.begin);
      removed = true;
      return false;
    }
    return true;
  });
  return removed;
}

void IniDocument::ForEachKey(
    const std::function<bool(std::string_view, std::string_view)>& visit) const {
  // A flag of its own, because a "[]" header has an empty name and an empty section could not tell
  // it from the lines before the first header.
  bool inAnySection = false;
  std::string_view section;
  ForEachLine(text_, [&](const Line& line) {
    const LineInfo info = Classify(text_, line);
    if (info.kind == LineKind::Header) {
      inAnySection = true;
      section = info.name;
    } else if (info.kind == LineKind::Key && inAnySection) {
      // Both names are views into text_, so the visitor must not change the document while the
      // scan runs.
      return visit(section, info.name);
    }
    return true;
  });
}

}  // namespace chv

#pragma once
// The text of one INI file and the queries and edits the profile store makes on it. No I/O.
//
// The document is kept as the file's bytes, unparsed: every query scans the lines again. A
// settings file is a few hundred bytes, and keeping no line table means a huge or hostile file
// costs no more memory than its own text.
//
// Line rules:
//   - a line ends at "\n" (its ending is "\r\n" when a '\r' comes before it); the last line
//     may have no ending; a UTF-8 byte-order mark before the first line is skipped;
//   - a line whose text, blanks trimmed, starts with '[' and holds a ']' is a section header;
//     the name is what lies between '[' and the first ']', blanks trimmed;
//   - a line starting with ';' or '#' is a comment;
//   - any other line holding '=' is a key line: the key is the text before the first '=',
//     the value the text after it, both blanks trimmed;
//   - everything else (blank lines, stray text, lines before the first header) belongs to no
//     key and is kept as it is.
// Section and key names compare without regard to ASCII case; when a section or a key
// occurs twice, the first occurrence is the one read and written.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace chv {

class IniDocument {
 public:
  IniDocument() = default;
  explicit IniDocument(std::string text) : text_(std::move(text)) {}

  const std::string& Text() const { return text_; }

  // The value of key in the first section named section, blanks trimmed; nullopt when the
  // section or the key is missing (or a name is empty).
  std::optional<std::string_view> Value(std::string_view section, std::string_view key) const;

  // Sets key in section to value (stored without surrounding blanks, as it reads back). An
  // existing value is replaced in place: the key's spelling, whatever stands before the value
  // and the line's ending stay. A new key goes after the
  // last key line of its section, a new section at the end of the text. Every other byte is
  // kept. False, with the text unchanged, when a name or the value cannot be stored so that it
  // reads back (see IsStorable*).
  bool Set(std::string_view section, std::string_view key, std::string_view value);

  // Removes the line of key in the first section named section, its ending with it; every
  // other byte is kept. False, with the text unchanged, when there is no such key.
  bool Remove(std::string_view section, std::string_view key);

  // Calls visit(section, key) for every key line inside a section, in file order, until it
  // returns false. Duplicates are visited too.
  void ForEachKey(const std::function<bool(std::string_view, std::string_view)>& visit) const;

 private:
  std::string text_;
};

// A section name can be written when, blanks trimmed, it is not empty and holds no ']', no
// line break and no NUL.
bool IsStorableSectionName(std::string_view section);
// A key can be written when, blanks trimmed, it is not empty, does not start with '[', ';' or
// '#', and holds no '=', no line break and no NUL.
bool IsStorableKeyName(std::string_view key);
// A value can be written when it holds no line break and no NUL.
bool IsStorableValue(std::string_view value);

// The integer a profile value stands for: an optional leading '-', then decimal digits, taken
// modulo 2^16 as they accumulate so that no digit string overflows; 0 when the value does not
// start with a digit (after the minus).
int16_t ProfileIntOfValue(std::string_view value);

// The value with blanks (space, tab, CR, VT, FF) removed from both ends.
std::string_view TrimBlanks(std::string_view text);

}  // namespace chv

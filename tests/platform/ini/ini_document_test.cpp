/*
 * Checks how INI text held in memory is read and edited, and how a value is turned into a 16-bit
 * number. Most tests run a table whose rows give a text, a section and a key, build a fresh
 * document from the text, and compare the value found or the whole text left after an edit.
 * Lookup, setting and removal share the same rules: names match without regard to case, and only
 * the first section and the first key of a name count. Edits are compared byte for byte, so
 * comments, spacing and line endings that an edit should not touch are covered too. No files are
 * used and no state passes from one row to the next.
 */
#include "platform/ini/ini_document.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace chv {
namespace {

using namespace std::string_literals;

struct IntCase {
  std::string value;
  int16_t expected;
};

// The digits are taken modulo 65536 and the result is read as a signed 16-bit number: 65535
// becomes -1, and 70000 leaves 4464. The twenty nines also give -1, because 10^20 is a multiple of
// 65536; clamping to the largest number would give something else. Reading stops at the first
// character that is no digit, so "0x10" is 0.
TEST(ProfileIntOfValue, LeadingDecimalNumberWrappedToSixteenBits) {
  const IntCase cases[] = {
      {"50", 50},
      {"-5", -5},
      {"abc", 0},
      {"12abc", 12},
      {"", 0},
      {"70000", 4464},  // 70000 - 65536
      {"-70000", -4464},
      {"65535", -1},
      {"32768", -32768},
      {"99999999999999999999", -1},  // far past any machine word: only 16 bits are kept
      {"+5", 0},                     // only a minus sign may lead
      {"--5", 0},
      {"- 5", 0},
      {"-", 0},
      {"5-3", 5},
      {" \t42 ", 42},
      {"0x10", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ProfileIntOfValue(c.value), c.expected) << c.value;
}

// An expected nullopt means that there is no such key, while "" means a key whose value is empty;
// the two must not be mixed up.
struct ValueCase {
  const char* what;
  std::string text;
  std::string section;
  std::string key;
  std::optional<std::string> expected;
};

// Sections of the same name are not merged: a key that stands only in the second [setup] is not
// found. A header without its ']' opens no section, so the Volume line below it still belongs to
// [Setup]. The row with NUL bytes needs the s suffix, or its text would end at the first of them.
TEST(IniDocument, ValueFollowsTheLineRules) {
  const ValueCase cases[] = {
      {"plain", "[Setup]\nVolume=30\n", "Setup", "Volume", "30"},
      {"names ignore case", "[sETUP]\nvolume=30\n", "Setup", "VOLUME", "30"},
      {"blanks trimmed", "  [ Setup ]  \n\t Volume \t=  30 \t\n", "Setup", "Volume", "30"},
      {"query names trimmed", "[Setup]\nVolume=30\n", " Setup ", " Volume ", "30"},
      {"CRLF", "[Setup]\r\nVolume=30\r\n", "Setup", "Volume", "30"},
      {"no final newline", "[Setup]\nVolume=30", "Setup", "Volume", "30"},
      {"empty value is a value", "[Timer]\nFixed Length=\n", "Timer", "Fixed Length", ""},
      {"value keeps later '='", "[Setup]\nSound=a=b\n", "Setup", "Sound", "a=b"},
      {"text after the header's ']'", "[Setup] ; main\nVolume=30\n", "Setup", "Volume", "30"},
      {"byte-order mark", "\xEF\xBB\xBF[Setup]\nVolume=30\n", "Setup", "Volume", "30"},
      {"first key wins", "[Setup]\nVolume=1\nVOLUME=2\n", "Setup", "Volume", "1"},
      {"first section wins", "[Setup]\nTempo=1\n[setup]\nVolume=2\n", "Setup", "Volume",
       std::nullopt},
      {"other section's key", "[Setup]\nTempo=1\n[Timer]\nVolume=2\n", "Setup", "Volume",
       std::nullopt},
      {"missing section", "[Timer]\nVolume=2\n", "Setup", "Volume", std::nullopt},
      {"key before any section", "Volume=2\n[Setup]\n", "Setup", "Volume", std::nullopt},
      {"';' comment", "[Setup]\n;Volume=2\n", "Setup", "Volume", std::nullopt},
      {"'#' comment", "[Setup]\n# Volume=2\n", "Setup", "Volume", std::nullopt},
      {"line without '='", "[Setup]\nVolume\n", "Setup", "Volume", std::nullopt},
      {"header without ']' is no header", "[Setup]\n[Timer\nVolume=2\n", "Timer", "Volume",
       std::nullopt},
      {"NUL bytes elsewhere", "[Setup]\nVol\0ume=1\n\0\nVolume=2\n"s, "Setup", "Volume", "2"},
      {"empty key asked", "[Setup]\n=5\n", "Setup", "", std::nullopt},
      {"empty section asked", "[]\nVolume=5\n", "", "Volume", std::nullopt},
  };
  for (const auto& c : cases) {
    const IniDocument doc(c.text);
    const std::optional<std::string_view> got = doc.Value(c.section, c.key);
    // Stopping here on a mismatch also makes the comparison below sound: if a value was found, the
    // row has one to compare with.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
    if (got) {
      EXPECT_EQ(*got, *c.expected) << c.what;
    }
  }
}

struct SetCase {
  const char* what;
  std::string before;
  std::string section;
  std::string key;
  std::string value;
  std::string after;
};

// An existing key has only its value replaced. A new key goes after the section's last key line,
// or straight under the header if there is none, which is why it lands above a comment in the last
// row. A missing section is added at the end of the text. In "k =  1" the two blanks after '='
// stay while the new value " 2 " loses its own, giving "k =  2".
TEST(IniDocument, SetChangesOnlyTheOneLine) {
  const SetCase cases[] = {
      {"empty text", "", "Setup", "Volume", "5", "[Setup]\nVolume=5\n"},
      {"replaced in place, spelling, spacing and CRLF kept", "[setup]\r\nVOLUME = 50\r\n", "Setup",
       "Volume", "60", "[setup]\r\nVOLUME = 60\r\n"},
      {"replaced in the middle, the rest byte for byte",
       "; top\n[Setup]\nVolume=1\nOther=x\n\n[More]\nVolume=9\n", "Setup", "Volume", "2",
       "; top\n[Setup]\nVolume=2\nOther=x\n\n[More]\nVolume=9\n"},
      {"new key after the last key line, blank line stays", "[Setup]\nVolume=1\n\n[Timer]\nx=1\n",
       "Setup", "Tempo", "5", "[Setup]\nVolume=1\nTempo=5\n\n[Timer]\nx=1\n"},
      {"comment after the last key stays after", "[Setup]\nVolume=1\n; note\n\n[Timer]\n", "Setup",
       "Tempo", "5", "[Setup]\nVolume=1\nTempo=5\n; note\n\n[Timer]\n"},
      {"section without keys", "[Setup]\n\n[Timer]\n", "Setup", "Tempo", "5",
       "[Setup]\nTempo=5\n\n[Timer]\n"},
      {"new key into a last line without newline", "[Setup]\nx=1", "Setup", "Tempo", "5",
       "[Setup]\nx=1\nTempo=5\n"},
      {"new key under a last header without newline", "[Setup]", "Setup", "Tempo", "5",
       "[Setup]\nTempo=5\n"},
      {"new section at the end, newline added first", "[A]\nx=1", "Setup", "Tempo", "5",
       "[A]\nx=1\n[Setup]\nTempo=5\n"},
      {"new section, no blank line added", "[A]\nx=1\n", "Setup", "Tempo", "5",
       "[A]\nx=1\n[Setup]\nTempo=5\n"},
      {"new lines take the text's CRLF", "[A]\r\nx=1\r\n", "Setup", "Tempo", "5",
       "[A]\r\nx=1\r\n[Setup]\r\nTempo=5\r\n"},
      {"first of duplicated sections", "[Setup]\na=1\n[Setup]\nTempo=9\n", "Setup", "Tempo", "5",
       "[Setup]\na=1\nTempo=5\n[Setup]\nTempo=9\n"},
      {"first of duplicated keys", "[S]\nk=1\nk=2\n", "S", "k", "3", "[S]\nk=3\nk=2\n"},
      {"empty value", "[S]\nk=1\n", "S", "k", "", "[S]\nk=\n"},
      {"names trimmed when written", "", " S ", " k ", "v", "[S]\nk=v\n"},
      {"value trimmed, spacing after '=' kept", "[S]\nk =  1\n", "S", "k", " 2 ", "[S]\nk =  2\n"},
      {"byte-order mark kept", "\xEF\xBB\xBF[S]\nk=1\n", "S", "k", "2", "\xEF\xBB\xBF[S]\nk=2\n"},
      {"key in a comment is not the key", "[S]\n;k=1\n", "S", "k", "2", "[S]\nk=2\n;k=1\n"},
  };
  for (const auto& c : cases) {
    IniDocument doc(c.before);
    ASSERT_TRUE(doc.Set(c.section, c.key, c.value)) << c.what;
    EXPECT_EQ(doc.Text(), c.after) << c.what;
    const std::optional<std::string_view> back = doc.Value(c.section, c.key);
    ASSERT_TRUE(back.has_value()) << c.what;
    // Blanks around a value do not survive: " 2 " is read back as "2".
    EXPECT_EQ(*back, TrimBlanks(c.value)) << c.what;
    // The result is parsed afresh, so the second Set has to find the line the first one wrote; if
    // it did not, it would add another.
    IniDocument again(doc.Text());  // replacing with the same value changes nothing
    ASSERT_TRUE(again.Set(c.section, c.key, c.value)) << c.what;
    EXPECT_EQ(again.Text(), doc.Text()) << c.what;
  }
}

TEST(IniDocument, SetRefusesWhatWouldNotReadBack) {
  // Each of these would break the line it is written into: a ']' ends the header early, an '='
  // ends the key early, a leading ';' or '#' makes a comment, and a line break splits the line. An
  // empty name could never be looked up. An '=' is not among the bad values, since a value may
  // contain one.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"section", {"", "  ", "a]b", "a\nb", "a\rb", "a\0b"s}},
      {"key", {"", " ", "a=b", "[k", ";k", "#k", "a\nb", "a\0b"s}},
      {"value", {"a\nb", "a\r", "a\0b"s}},
  };
  const std::string before = "[S]\nk=1\n";
  for (const auto& [which, names] : cases) {
    for (const std::string& bad : names) {
      IniDocument doc(before);
      // Only one argument is bad at a time. The other two are valid, and S and k exist in the
      // text, so a Set that wrongly went ahead could show up as a change in it.
      const std::string_view section =
          std::string_view(which) == "section" ? std::string_view(bad) : "S";
      const std::string_view key = std::string_view(which) == "key" ? std::string_view(bad) : "k";
      const std::string_view value =
          std::string_view(which) == "value" ? std::string_view(bad) : "2";
      EXPECT_FALSE(doc.Set(section, key, value)) << which << " '" << bad << "'";
      EXPECT_EQ(doc.Text(), before) << which << " '" << bad << "'";
    }
  }
}

TEST(IniDocument, ForEachKeyVisitsKeyLinesInsideSectionsInOrder) {
  const IniDocument doc("top=0\n[A]\nx=1\n;c=2\n[B]\ny=3\nx=4\n[A]\nx=5\n");
  std::vector<std::string> seen;
  doc.ForEachKey([&](std::string_view s, std::string_view k) {
    seen.push_back(std::string(s) + "/" + std::string(k));
    return true;
  });
  // Sections and keys that repeat are visited as they stand, so A/x comes twice, although a lookup
  // would see only the first. The key above the first header and the commented one are left out.
  EXPECT_EQ(seen, (std::vector<std::string>{"A/x", "B/y", "B/x", "A/x"}));

  int visits = 0;
  // The callback's result says whether to go on: the first call returns true, the second false, so
  // two of the four keys are never visited.
  doc.ForEachKey([&](std::string_view, std::string_view) { return ++visits < 2; });
  EXPECT_EQ(visits, 2);
}

TEST(IniDocument, HostileTextsAreReadWithoutHarm) {
  std::string binary;
  // 7919 is odd, so each run of 256 steps gives every byte value once, including NUL, line breaks,
  // brackets and '='.
  for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 7919) & 0xFF));
  const std::string longLine = "[S]\nk=" + std::string(1 << 20, 'v') + "\nj=2\n";
  const std::string manyHeaders = [] {
    std::string t;
    for (int i = 0; i < 100000; ++i) t += "[S]\n";
    return t + "k=1\n";
  }();
  // Only the first [S] counts, and it has no keys.
  EXPECT_FALSE(IniDocument(manyHeaders).Value("S", "k"));
  EXPECT_FALSE(IniDocument(binary).Value("Setup", "Volume"));
  const IniDocument lines(longLine);
  EXPECT_EQ(lines.Value("S", "k")->size(), size_t{1} << 20);
  // The key behind the megabyte line shows that the reader finds its place again after it.
  EXPECT_EQ(*lines.Value("S", "j"), "2");

  IniDocument edited(binary);
  ASSERT_TRUE(edited.Set("Setup", "Volume", "7"));
  // Everything that was there stays in front, unchanged. The last of the binary bytes is 0x11, not
  // a line end, so one has to be added before the new header.
  EXPECT_EQ(edited.Text().compare(0, binary.size(), binary), 0);
  EXPECT_EQ(*edited.Value("Setup", "Volume"), "7");
}

// A removed key takes its line and its ending with it, in its own section only, the first of
// a duplicate only; everything else stays byte for byte.
TEST(IniDocument, RemoveTakesOutTheKeysLineAndNothingElse) {
  struct Case {
    const char* text;
    const char* section;
    const char* key;
    const char* after;  // nullptr: nothing removed
  };
  // When the first of two equal keys goes, the second becomes the one a lookup finds, so the key
  // can still have a value after a removal. A last line without a newline is taken out alone, and
  // the newline before it stays. A section that loses its only key keeps its header.
  const Case cases[] = {
      {"[A]\nk=1\nj=2\n", "A", "k", "[A]\nj=2\n"},
      {"[A]\r\nk = 1\r\nj=2\r\n", " a ", "K", "[A]\r\nj=2\r\n"},
      {"[A]\nj=2\nk=1", "A", "k", "[A]\nj=2\n"},
      {"[A]\nk=1\nk=2\n", "A", "k", "[A]\nk=2\n"},
      {"[B]\nk=1\n[A]\nk=2\n", "A", "k", "[B]\nk=1\n[A]\n"},
      {"[A]\n;k=1\nj=2\n", "A", "k", nullptr},
      {"k=1\n[A]\nj=2\n", "A", "k", nullptr},
      {"[A]\nj=2\n", "B", "j", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    IniDocument doc(c.text);
    // The result tells whether a line was taken out; when it is false the text has to be the same
    // as before.
    EXPECT_EQ(doc.Remove(c.section, c.key), c.after != nullptr);
    EXPECT_EQ(doc.Text(), c.after ? c.after : c.text);
  }
}

}  // namespace
}  // namespace chv

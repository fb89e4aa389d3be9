// Texts handed up to the desktop: the values go into their places in one pass, a translation
// may move them, and only the fixed texts are looked up (never a file name or an OS reason).
#include "platform/text/ui_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace chv {
namespace {

TEST(UiTextPlaceholders, EachValueGoesToItsPlaceOnce) {
  struct Case {
    const char* pattern;
    std::vector<std::string> values;
    const char* expected;
  } const cases[] = {
      {"%1: %2", {"a.chv", "not found"}, "a.chv: not found"},
      {"%2 before %1", {"one", "two"}, "two before one"},
      {"%1 and %1", {"x"}, "x and x"},
      {"%1", {"a value with %2 in it", "no"}, "a value with %2 in it"},  // not filled again
      {"%1 of %3", {"1"}, "1 of %3"},                                    // no value: as it is
      {"100% sure, %1", {"yes"}, "100% sure, yes"},
      {"ends with %", {}, "ends with %"},
      {"%0 and %a", {"v"}, "%0 and %a"},
      {"%9", {"1", "2", "3", "4", "5", "6", "7", "8", "nine"}, "nine"},
      {"", {"unused"}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UiText::FillPlaceholders(c.pattern, c.values), c.expected) << c.pattern;
}

TEST(UiTextRender, OnlyTheFixedTextsAreLookedUpAndTheValuesFollow) {
  // A translation that puts the values the other way round, as another language may.
  const std::map<std::pair<std::string, std::string>, std::string> german = {
      {{"Files", "%1: %2"}, "%2 (%1)"},
      {{"Engine", "can't open .chv file"}, "Klangdatei nicht lesbar"},
      {{"Engine", "%1\n%2"}, "%1\n%2"},
  };
  std::vector<std::string> asked;
  const auto lookup = [&](const char* context, const char* source) {
    asked.push_back(std::string(context) + "/" + source);
    const auto it = german.find({context, source});
    return it == german.end() ? std::string(source) : it->second;
  };
  const UiText text = CHV_TEXT("Engine", "%1\n%2")
                          .Arg(CHV_TEXT("Engine", "can't open .chv file"))
                          .Arg(PathAndReason("/tmp/%1.chv", UiText::Verbatim("Not a directory")));
  EXPECT_EQ(text.English(), "can't open .chv file\n/tmp/%1.chv: Not a directory");
  EXPECT_EQ(text.Render(lookup), "Klangdatei nicht lesbar\nNot a directory (/tmp/%1.chv)");
  // The path and the OS's reason were never asked for.
  EXPECT_EQ(asked, (std::vector<std::string>{"Engine/can't open .chv file", "Files/%1: %2",
                                             "Engine/%1\n%2"}));
}

TEST(UiTextEquality, SameContextTextAndValues) {
  const UiText a = CHV_TEXT("Engine", "%1 bytes").Arg("12");
  EXPECT_EQ(a, CHV_TEXT("Engine", "%1 bytes").Arg("12"));
  EXPECT_FALSE(a == CHV_TEXT("Engine", "%1 bytes").Arg("13"));
  EXPECT_FALSE(a == CHV_TEXT("Files", "%1 bytes").Arg("12"));
  EXPECT_FALSE(a == UiText::Verbatim("12 bytes"));
  EXPECT_TRUE(UiText().Empty());
  EXPECT_FALSE(UiText::Verbatim("x").Empty());
  EXPECT_FALSE(CHV_TEXT("Engine", "").IsVerbatim());
}

}  // namespace
}  // namespace chv

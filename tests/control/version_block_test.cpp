/*
 * Checks how the version line and legal text are looked up in a version block and put into the
 * template. The program's own block is tested first, then small blocks built by a helper, each
 * with a single string table. A failed lookup gives an empty result, and the line then stays at
 * the template's "Version ".
 */
#include "control/version_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace chv {
namespace {

TEST(ProjectRCVersion, TheProgramsVersionLineHasTwoBlanksBeforeTheNumber) {
  const ProjectRCVersion version(&ProgramVersionBlock());
  EXPECT_EQ(version.Translation(), 0x040904E4u);
  EXPECT_EQ(ComposeVersionLine(kVersionTemplate, version), "Chirrava (TM) Version  1.4");
  const auto legal = version.QueryLegalText();
  ASSERT_TRUE(legal);
  EXPECT_EQ(std::count(legal->begin(), legal->end(), '\n'), 2) << "three lines";
}

VersionBlock Block(std::vector<uint32_t> translations, std::string tableName,
                   std::vector<std::pair<std::string, std::string>> values) {
  return {std::move(translations), {{std::move(tableName), std::move(values)}}};
}

// In these rows 0x04E40409 finds table "040904E4": the low half 0409 comes first, then the high
// half 04E4, and letter case is ignored. Only the first translation counts, and name and version
// must both be found or neither is shown.
TEST(ProjectRCVersion, LookupFollowsTheFirstTranslation) {
  const std::vector<std::pair<std::string, std::string>> both = {{"ProductName", "P"},
                                                                 {"ProductVersion", "2.0"}};
  struct Case {
    const char* what;
    VersionBlock block;
    std::string line;
  };
  const Case cases[] = {
      {"table named in upper case", Block({0x04E40409u}, "040904E4", both), "P Version  2.0"},
      {"first of two translations", Block({0x04E40409u, 0x04B00407u}, "040904e4", both),
       "P Version  2.0"},
      {"table of another translation", Block({0x04B00407u}, "040904E4", both), "Version "},
      {"no translation table", Block({}, "040904E4", both), "Version "},
      {"version missing", Block({0x04E40409u}, "040904E4", {{"ProductName", "P"}}), "Version "},
      {"name missing", Block({0x04E40409u}, "040904E4", {{"ProductVersion", "2.0"}}), "Version "},
  };
  for (const Case& c : cases) {
    const ProjectRCVersion version(&c.block);
    EXPECT_EQ(ComposeVersionLine(kVersionTemplate, version), c.line) << c.what;
  }
  // A null block is accepted and behaves like one in which nothing is found.
  const ProjectRCVersion none(nullptr);
  EXPECT_FALSE(none.QueryProductName());
  EXPECT_FALSE(none.QueryLegalText());
  EXPECT_EQ(ComposeVersionLine(kVersionTemplate, none), "Version ");
}

TEST(ProjectRCVersion, ALongLineIsCutAtACharacter) {
  // The last character takes bytes 127 and 128, so a cut after 127 bytes would split it. Both its
  // bytes are dropped, leaving 126, and the version number no longer fits.
  const std::string name = std::string(126, 'n') + "\u00e9";  // 128 bytes
  const VersionBlock block =
      Block({0x04E40409u}, "040904E4", {{"ProductName", name}, {"ProductVersion", "1"}});
  const std::string line = ComposeVersionLine(kVersionTemplate, ProjectRCVersion(&block));
  EXPECT_EQ(line, std::string(126, 'n'));
}

}  // namespace
}  // namespace chv

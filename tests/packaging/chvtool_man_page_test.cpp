// chvtool(1)'s RECIPE FIELDS against the recipe reader: every field the page lists under a
// table is one the reader takes in that table, and every field the reader knows (the rule
// fields of the file format, and the fields its own messages name) is on the page.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "engine/rule.h"
#include "tools/chvtool/recipe.h"

namespace chv::tool {
namespace {

using Names = std::set<std::string>;

// The page's fields by table ("[format]", "[[sample]]", ...): the name in bold after each .TP
// of each .SS subsection of the RECIPE FIELDS section.
std::map<std::string, Names> PageFields() {
  std::ifstream in(CHVTOOL_MAN_PAGE);
  EXPECT_TRUE(in) << CHVTOOL_MAN_PAGE;
  std::map<std::string, Names> fields;
  bool inSection = false, afterTp = false;
  std::string table;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(".SH", 0) == 0) {
      inSection = line == ".SH RECIPE FIELDS";
      table.clear();
    } else if (inSection && line.rfind(".SS ", 0) == 0) {
      table = line.substr(4);
    } else if (inSection && line == ".TP") {
      afterTp = true;
      continue;
    } else if (afterTp && !table.empty() && line.rfind(".B ", 0) == 0) {
      fields[table].insert(line.substr(3, line.find(' ', 3) - 3));
    }
    afterTp = false;
  }
  return fields;
}

// The diagnostics of building `text`, one per line.
std::string Problems(const std::string& text) {
  BuiltSound out;
  Diagnostics d;
  BuildRecipeText(text, "page.toml", "/nonexistent", out, d);
  return d.Text();
}

// The names a message lists after "(fields: ", without its joining words.
Names Listed(const std::string& message) {
  const size_t start = message.find("(fields: ");
  EXPECT_NE(start, std::string::npos) << message;
  const std::string list = message.substr(start, message.find(')', start) - start);
  Names names;
  static const std::regex word("[A-Za-z]+");
  for (auto it = std::sregex_iterator(list.begin() + 8, list.end(), word);
       it != std::sregex_iterator(); ++it) {
    const std::string w = it->str();
    if (w != "or" && w != "and" && w != "its" && w != "parameters") names.insert(w);
  }
  return names;
}

constexpr const char* kFormat = "[format]\nrate = 11025\nbits = 8\nchannels = 1\n";
constexpr const char* kRule = "[[rule]]\n";
// A value of no field's type: the reader says what is wrong with it, but that it is unknown
// only for a field it does not have.
constexpr const char* kOddValue = " = { odd = 1 }\n";

TEST(ChvtoolManPage, ListsEveryRuleFieldOfTheFileFormatAndNoOther) {
  Names reader = {"label", "reserved"};
  for (const RuleFieldInfo& f : kRuleFields) reader.insert(f.name);
  EXPECT_EQ(PageFields()["[[rule]]"], reader);
}

TEST(ChvtoolManPage, EveryFieldItListsIsOneTheReaderTakesInThatTable) {
  const auto page = PageFields();
  // A recipe, otherwise whole, with `field` in `table`: a recorded sample, for which the
  // reader takes no generator parameters that could hide an unknown field; a layer has its
  // generator unless that is the field, since the reader looks at no other field without it.
  auto recipe = [](const std::string& table, const std::string& field) {
    const std::string line = field + kOddValue;
    const std::string recorded = "[[sample]]\nwav = \"a.wav\"\n";
    const std::string format = kFormat;
    if (table == "[format]") return "[format]\n" + line + recorded + kRule;
    if (table == "[[sample]]") return format + recorded + line + kRule;
    if (table == "[[sample.layer]]")
      return format + "[[sample]]\ngenerator = \"drip\"\n[[sample.layer]]\n" +
             (field == "generator" ? "" : "generator = \"drip\"\n") + line + kRule;
    return format + recorded + kRule + line;
  };
  const Names tables = {"[format]", "[[sample]]", "[[sample.layer]]", "[[rule]]"};
  for (const auto& [table, fields] : page) {
    EXPECT_TRUE(tables.count(table)) << "a table the reader does not have: " << table;
    for (const std::string& field : fields) {
      const std::string problems = Problems(recipe(table, field));
      EXPECT_EQ(problems.find("unknown"), std::string::npos) << table << " " << field << ":\n"
                                                             << problems;
    }
  }
  // The check can tell: a field the reader lacks is reported as unknown in each table.
  for (const std::string& table : tables)
    EXPECT_NE(Problems(recipe(table, "notAField")).find("unknown"), std::string::npos) << table;
}

TEST(ChvtoolManPage, ListsTheFieldsTheReadersMessagesName) {
  auto page = PageFields();
  const Names format = Listed(Problems(std::string(kFormat) + "notAField = 1\n" + kRule));
  const Names sample = Listed(
      Problems(std::string(kFormat) + "[[sample]]\nwav = \"a.wav\"\nnotAField = 1\n" + kRule));
  EXPECT_FALSE(format.empty());
  EXPECT_FALSE(sample.empty());
  for (const std::string& f : format) EXPECT_TRUE(page["[format]"].count(f)) << f;
  for (const std::string& f : sample) EXPECT_TRUE(page["[[sample]]"].count(f)) << f;
}

}  // namespace
}  // namespace chv::tool

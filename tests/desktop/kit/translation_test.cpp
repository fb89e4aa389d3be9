// The language the program picks from its environment, as a Qt program does: LANGUAGE's list
// first, then LC_ALL, LC_MESSAGES and LANG; the first language of the list that is English or
// that the program has wins. Qt's own texts (the standard buttons) follow it where Qt's
// translations are installed. Each case is a program of its own, started in that environment.
#include <gtest/gtest.h>

#include <QFile>
#include <QLibraryInfo>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/processes.h"

namespace chv::test {
namespace {

struct Shown {
  std::string language, cancel, exit;
};

Shown Probe(const EnvChanges& env) {
  SpawnOptions options;
  // Nothing of the user's own locale leaks into a case.
  options.env = {{"LANGUAGE", std::nullopt},
                 {"LC_ALL", std::nullopt},
                 {"LC_MESSAGES", std::nullopt},
                 {"LANG", std::nullopt}};
  for (const auto& [name, value] : env) options.env[name] = value;
  const ProcessResult r =
      RunCollecting({CHIRRAVA_LANGUAGE_PROBE}, std::chrono::seconds(30), options);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::istringstream lines(r.out);
  Shown shown;
  std::getline(lines, shown.language);
  std::getline(lines, shown.cancel);
  std::getline(lines, shown.exit);
  return shown;
}

TEST(LanguageFromTheEnvironment, TheFirstLanguageThatIsEnglishOrShippedWins) {
  struct Case {
    EnvChanges env;
    const char* language;  // "" for English
  } const cases[] = {
      {{{"LANG", "de_DE.UTF-8"}}, "de"},
      {{{"LANG", "fr_FR.UTF-8"}}, "fr"},
      {{{"LANG", "es_ES.UTF-8"}}, "es"},
      {{{"LANG", "de_AT.UTF-8"}}, "de"},  // a country of its own: the language's
      {{{"LANG", "es_MX.UTF-8"}}, "es"},
      {{{"LANG", "en_US.UTF-8"}}, ""},
      {{{"LANG", "C.UTF-8"}}, ""},
      {{{"LANG", "it_IT.UTF-8"}}, ""},  // not shipped: English
      {{}, ""},                         // nothing set
      {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "fr_FR.UTF-8"}}, "fr"},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "es_ES.UTF-8"}}, "es"},
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr:de"}}, "fr"},
      {{{"LANG", "it_IT.UTF-8"}, {"LANGUAGE", "it:es"}}, "es"},   // down the list to one we have
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "en_GB:de"}}, ""},  // English comes first
  };
  const bool qtTranslated =
      QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm");
  Shown english = Probe({{"LANG", "C.UTF-8"}});
  for (const Case& c : cases) {
    std::string env;
    for (const auto& [name, value] : c.env) env += name + "=" + value.value_or("") + " ";
    SCOPED_TRACE(env);
    const Shown shown = Probe(c.env);
    EXPECT_EQ(shown.language, c.language);
    if (std::string(c.language).empty()) {
      EXPECT_EQ(shown.exit, english.exit);
      EXPECT_EQ(shown.cancel, english.cancel);
    } else if (qtTranslated) {
      // Qt's buttons in the same language as the program's texts.
      EXPECT_NE(shown.cancel, english.cancel);
    }
  }
  EXPECT_EQ(english.cancel, "Cancel");
  EXPECT_EQ(english.exit, "E&xit Chirrava");
}

}  // namespace
}  // namespace chv::test

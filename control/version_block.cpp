/*
 * Holds the program's version texts in one static block and finds them by translation, then by
 * name. A ProjectRCVersion keeps only a pointer to its block and hands out views into the block's
 * strings, so the block must outlive both. ComposeVersionLine joins two of those values around a
 * template.
 */
#include "control/version_block.h"

#include <cstdio>

#include "platform/files/no_case.h"
#include "platform/text/ui_text.h"
#include "platform/text/utf8_cut.h"

namespace chv {

const VersionBlock& ProgramVersionBlock() {
  static const VersionBlock block{
      {0x04E40409u},
      {{"040904E4",
        {{"CompanyName", "The Chirrava developers"},
         {"FileDescription", "Chirrava ambient sound player"},
         {"ProductName", "Chirrava (TM)"},
         {"ProductVersion", CHIRRAVA_PRODUCT_VERSION},
         {"LegalCopyright", CHV_TRANSLATE_NOOP("About",
                                               "Copyright \u00A9 2026 the Chirrava developers.\n"
                                               "Free software: GNU GPL 3 or later.\n"
                                               "This program comes with NO WARRANTY.")}}}},
  };
  return block;
}

ProjectRCVersion::ProjectRCVersion(const VersionBlock* block) {
  if (block == nullptr || block->translations.empty()) return;
  const uint32_t first = block->translations.front();
  versionData_ = block;
  // The halves are swapped to match the table names, language first: 0x04E40409 becomes
  // 0x040904E4.
  translation_ = (first << 16) | (first >> 16);
}

std::optional<std::string_view> ProjectRCVersion::Query(std::string_view key) const {
  if (versionData_ == nullptr) return std::nullopt;
  // Eight hex digits and the terminator. The padding keeps the language's leading zero, and the
  // lower-case "040904e4" still finds "040904E4" because case is ignored.
  char table[9];
  std::snprintf(table, sizeof table, "%08lx", static_cast<unsigned long>(translation_));
  for (const VersionStringTable& t : versionData_->stringTables) {
    if (!EqualsNoCase(t.name, table)) continue;
    for (const auto& [name, value] : t.values)
      if (EqualsNoCase(name, key)) return std::string_view(value);
  }
  return std::nullopt;
}

std::string ComposeVersionLine(std::string_view templateText, const ProjectRCVersion& version) {
  const auto name = version.QueryProductName();
  const auto number = version.QueryProductVersion();
  if (!name || !number) return std::string(templateText);
  std::string line(*name);
  line.append(" ").append(templateText.substr(0, kMaxVersionLine)).append(" ").append(*number);
  // The cut takes from the end, so an overlong name or template costs the version number first.
  return CutUtf8(line, kMaxVersionLine);  // never in the middle of a character
}

}  // namespace chv

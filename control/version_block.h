#pragma once
// The program's version information and the About box's version line. The values are built
// into the program as a version block like the ones executables carry: a translation table
// and one string table per translation, named by language and code page in hexadecimal.
// ProjectRCVersion looks a value up the way such blocks are read, so a block without
// translations, or without the asked-for value, answers "not found".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text/ui_text.h"

namespace chv {

struct VersionStringTable {
  std::string name;  // e.g. "040904E4": language 0x0409, code page 0x04E4; any case
  std::vector<std::pair<std::string, std::string>> values;  // "ProductName", ...
};

struct VersionBlock {
  // Each entry: language id in the low 16 bits, code page in the high 16 bits.
  std::vector<uint32_t> translations;
  std::vector<VersionStringTable> stringTables;
};

// This program's block: ProductName "Chirrava (TM)", ProductVersion (the build's version,
// "1.4") and LegalCopyright, in U.S. English, code page 1252.
const VersionBlock& ProgramVersionBlock();

class ProjectRCVersion {
 public:
  // block: the module's version block; null when it has none.
  explicit ProjectRCVersion(const VersionBlock* block);

  // Each value's text, or nothing when the block, its translation or the value is missing.
  std::optional<std::string_view> QueryProductName() const { return Query("ProductName"); }
  std::optional<std::string_view> QueryProductVersion() const { return Query("ProductVersion"); }
  std::optional<std::string_view> QueryLegalText() const { return Query("LegalCopyright"); }

  // Language id in the high 16 bits, code page in the low 16 bits.
  uint32_t Translation() const { return translation_; }

 private:
  std::optional<std::string_view> Query(std::string_view key) const;

  const VersionBlock* versionData_ = nullptr;
  uint32_t translation_ = 0;
};

// The text the About box's dialog gives its version line. The block's LegalCopyright and this
// are English; the About box shows them translated from kAboutContext.
inline constexpr const char* kAboutContext = "About";
inline constexpr std::string_view kVersionTemplate = CHV_TRANSLATE_NOOP("About", "Version ");
// The longest version line the box shows; a longer one is cut.
inline constexpr size_t kMaxVersionLine = 127;

// "<name> <templateText> <version>" when both values are found ("Chirrava (TM) Version  1.4"
// with the template's own trailing blank); else templateText unchanged.
std::string ComposeVersionLine(std::string_view templateText, const ProjectRCVersion& version);

// The address the About box's link shows and opens: the project's home page.
inline constexpr std::string_view AboutLinkAddress = "https://chirrava.org/";

}  // namespace chv

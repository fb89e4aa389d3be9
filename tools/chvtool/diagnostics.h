#pragma once
// Errors and warnings about a recipe or a sound file, each tied to the place it concerns.
#include <cstdint>
#include <string>
#include <vector>

namespace chv::tool {

struct Where {
  std::string file;
  uint32_t line = 0;  // 0: the file as a whole
  uint32_t column = 0;
};

struct Diagnostic {
  Where where;
  bool error = true;
  std::string text;
};

// "file:line:column: error: text", the form compilers and editors understand.
std::string FormatDiagnostic(const Diagnostic& d);

class Diagnostics {
 public:
  void Error(const Where& where, std::string text) {
    items_.push_back({where, true, std::move(text)});
  }
  void Warn(const Where& where, std::string text) {
    items_.push_back({where, false, std::move(text)});
  }
  bool HasErrors() const;
  const std::vector<Diagnostic>& Items() const { return items_; }
  // Every diagnostic, one per line.
  std::string Text() const;

 private:
  std::vector<Diagnostic> items_;
};

}  // namespace chv::tool

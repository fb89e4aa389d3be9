#include "tools/chvtool/diagnostics.h"

namespace chv::tool {

std::string FormatDiagnostic(const Diagnostic& d) {
  std::string s = d.where.file;
  if (d.where.line > 0) {
    s += ":" + std::to_string(d.where.line);
    if (d.where.column > 0) s += ":" + std::to_string(d.where.column);
  }
  s += d.error ? ": error: " : ": warning: ";
  return s + d.text;
}

bool Diagnostics::HasErrors() const {
  for (const Diagnostic& d : items_)
    if (d.error) return true;
  return false;
}

std::string Diagnostics::Text() const {
  std::string s;
  for (const Diagnostic& d : items_) s += FormatDiagnostic(d) + "\n";
  return s;
}

}  // namespace chv::tool

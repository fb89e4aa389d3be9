/*
 * Turns collected diagnostics into text for the user, one line each. The stored list keeps the
 * order in which problems were found; only the copy made for printing is sorted.
 */
#include "tools/chvtool/diagnostics.h"

#include <algorithm>
#include <tuple>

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
  // In the order of the lines they concern, whatever order they were found in.
  std::vector<Diagnostic> sorted = items_;
  // Columns are not compared: the stable sort leaves diagnostics of one line in the order they
  // were added.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Diagnostic& a, const Diagnostic& b) {
    return std::tie(a.where.file, a.where.line) < std::tie(b.where.file, b.where.line);
  });
  std::string s;
  for (const Diagnostic& d : sorted) s += FormatDiagnostic(d) + "\n";
  return s;
}

}  // namespace chv::tool

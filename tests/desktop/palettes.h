#pragma once
// Palettes as desktops hand them to Qt programs, and WCAG's contrast measured on what a
// control draws: for the tests that hold the owner-drawn controls legible under any colour
// scheme.
//
// The dark and high-contrast palettes are the ones Qt's KDE theme makes of the colour schemes
// `make screenshots` uses (scripts/colour-schemes/), role by role; note how it makes Light
// darker than Button for a dark scheme, and every shading role black for a black one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QStyle>
#include <cctype>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace chv::test {

struct TestPalette {
  std::string name;
  QPalette palette;
};

inline void PrintTo(const TestPalette& p, std::ostream* os) {
  *os << p.name;
}

inline QPalette PaletteOf(const std::map<QPalette::ColorRole, const char*>& roles) {
  QPalette p;
  for (const auto& [role, colour] : roles) p.setColor(role, QColor(QString::fromLatin1(colour)));
  return p;
}

// Light (the style's own), dark, high contrast on black and on white, the grey of the old
// desktops the program's colours come from, and a flat black one where every shading role is
// the face colour (QPalette's own from black).
inline std::vector<TestPalette> TestPalettes() {
  using R = QPalette;
  return {
      {"light", QApplication::style()->standardPalette()},
      {"dark", PaletteOf({{R::WindowText, "#eff0f1"},
                          {R::Button, "#31363b"},
                          {R::Light, "#181b1d"},
                          {R::Midlight, "#25292c"},
                          {R::Dark, "#626c76"},
                          {R::Mid, "#41484e"},
                          {R::Text, "#eff0f1"},
                          {R::ButtonText, "#eff0f1"},
                          {R::Base, "#1b1e20"},
                          {R::Window, "#232629"},
                          {R::Shadow, "#767676"},
                          {R::Highlight, "#3daee9"},
                          {R::HighlightedText, "#fcfcfc"},
                          {R::Link, "#1d99f3"}})},
      {"high contrast", PaletteOf({{R::WindowText, "#ffffff"},
                                   {R::Button, "#000000"},
                                   {R::Light, "#000000"},
                                   {R::Midlight, "#000000"},
                                   {R::Dark, "#000000"},
                                   {R::Mid, "#000000"},
                                   {R::Text, "#ffffff"},
                                   {R::ButtonText, "#ffffff"},
                                   {R::Base, "#000000"},
                                   {R::Window, "#000000"},
                                   {R::Shadow, "#767676"},
                                   {R::Highlight, "#1aebff"},
                                   {R::HighlightedText, "#000000"},
                                   {R::Link, "#ffff00"}})},
      {"high contrast on white", PaletteOf({{R::WindowText, "#000000"},
                                            {R::Button, "#ffffff"},
                                            {R::Light, "#ffffff"},
                                            {R::Midlight, "#ffffff"},
                                            {R::Dark, "#7f7f7f"},
                                            {R::Mid, "#aaaaaa"},
                                            {R::Text, "#000000"},
                                            {R::ButtonText, "#000000"},
                                            {R::Base, "#ffffff"},
                                            {R::Window, "#ffffff"},
                                            {R::Shadow, "#767676"},
                                            {R::Highlight, "#0000a0"},
                                            {R::HighlightedText, "#ffffff"},
                                            {R::Link, "#0000a0"}})},
      {"classic grey", PaletteOf({{R::WindowText, "#000000"},
                                  {R::Button, "#c0c0c0"},
                                  {R::Light, "#ffffff"},
                                  {R::Midlight, "#dfdfdf"},
                                  {R::Dark, "#808080"},
                                  {R::Mid, "#a0a0a0"},
                                  {R::Text, "#000000"},
                                  {R::ButtonText, "#000000"},
                                  {R::Base, "#ffffff"},
                                  {R::Window, "#c0c0c0"},
                                  {R::Shadow, "#000000"},
                                  {R::Highlight, "#000080"},
                                  {R::HighlightedText, "#ffffff"},
                                  {R::Link, "#0000ff"}})},
      {"flat black", QPalette(QColor(Qt::black), QColor(Qt::black))},
  };
}

// A palette's name as a test's name: "high contrast" as high_contrast.
inline std::string PaletteTestName(const ::testing::TestParamInfo<TestPalette>& info) {
  std::string name;
  for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// WCAG 2's contrast ratio, from its definition: relative luminance of the sRGB channels
// linearised, (lighter + 0.05) / (darker + 0.05).
inline double Wcag(const QColor& a, const QColor& b) {
  auto lin = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  auto lum = [&](const QColor& c) {
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
  };
  const double la = lum(a), lb = lum(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most pixels of the region have: the face a control is drawn on.
inline QColor MostCommon(const QImage& image, const QRect& region) {
  std::map<QRgb, int> counts;
  for (int y = region.top(); y <= region.bottom(); ++y)
    for (int x = region.left(); x <= region.right(); ++x) ++counts[image.pixel(x, y)];
  auto best = counts.begin();
  for (auto it = counts.begin(); it != counts.end(); ++it)
    if (it->second > best->second) best = it;
  return QColor::fromRgb(best->first);
}

// The strongest contrast of any pixel in the region against `face`: where text or a glyph is
// drawn, its fully covered pixels have the ink's own colour.
inline double InkContrast(const QImage& image, const QRect& region, const QColor& face) {
  double best = 1.0;
  for (int y = region.top(); y <= region.bottom(); ++y)
    for (int x = region.left(); x <= region.right(); ++x)
      best = std::max(best, Wcag(image.pixelColor(x, y), face));
  return best;
}

// How many pixels changed between two pictures of the same control by at least `ratio`.
inline int PixelsChangedBy(const QImage& a, const QImage& b, double ratio) {
  int n = 0;
  for (int y = 0; y < std::min(a.height(), b.height()); ++y)
    for (int x = 0; x < std::min(a.width(), b.width()); ++x)
      if (Wcag(a.pixelColor(x, y), b.pixelColor(x, y)) >= ratio) ++n;
  return n;
}

}  // namespace chv::test

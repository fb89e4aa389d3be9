/*
 * Measures a font to get the pixel sizes that dialog layouts scale by.
 */
#include "desktop/kit/dialog_units.h"

#include <QFontMetrics>

namespace chv {

QFont DialogFont() {
  QFont font(QStringLiteral("Sans Serif"), 8);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

BaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Rounds the average width: 338 pixels over 52 letters is 6.5, and (13 + 1) / 2 gives 7.
  return {(letters / 26 + 1) / 2, metrics.height()};
}

}  // namespace chv

#include "app/fixed_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace kelvaro {

namespace {

// The first installed family that the font database knows as fixed-pitch:
// Lucida Console where it exists, else the platform's fixed font, else a
// common monospace family. Some platform fixed fonts are monospace in looks
// but not marked so (Noto Sans Mono through fontconfig), which would let
// columns drift, so each candidate is checked.
QString FixedPitchFamily() {
  const QStringList candidates = {
      QStringLiteral("Lucida Console"),  QFontDatabase::systemFont(QFontDatabase::FixedFont).family(),
      QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
      QStringLiteral("Courier New"),      QStringLiteral("Consolas"),
      QStringLiteral("Menlo"),            QStringLiteral("Noto Mono"),
  };
  const QStringList installed = QFontDatabase::families();
  for (const QString& family : candidates) {
    if (installed.contains(family) && QFontDatabase::isFixedPitch(family)) return family;
  }
  for (const QString& family : installed) {
    if (QFontDatabase::isFixedPitch(family)) return family;
  }
  return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

}  // namespace

QFont FixedPitchFont(int pixel_size) {
  QFont font(FixedPitchFamily());
  font.setPixelSize(pixel_size);
  font.setFixedPitch(true);
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

}  // namespace kelvaro

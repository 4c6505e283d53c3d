#include "app/fixed_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace kelvaro {

QFont FixedPitchFont(int pixel_size) {
  const QString preferred = QStringLiteral("Lucida Console");
  QFont font = QFontDatabase::families().contains(preferred) ? QFont(preferred)
                                                             : QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPixelSize(pixel_size);
  font.setFixedPitch(true);
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

}  // namespace kelvaro

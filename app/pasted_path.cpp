/*
 * Strips a pasted path down to the path itself, format characters first, then the surroundings.
 */
#include "app/pasted_path.h"

namespace kelvaro {

namespace {

// `text` without its invisible format characters (Unicode's category Cf).
QString WithoutFormatCharacters(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    // A lone surrogate is taken as one unit and kept.
    const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    const qsizetype length = pair ? 2 : 1;
    const char32_t code = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
    if (QChar::category(code) != QChar::Other_Format) out += QStringView(text).mid(i, length);
    i += length;
  }
  return out;
}

}  // namespace

QString PastedPath(const QString& text) {
  // Format characters go first, since one outside a quote would hide it from the check below.
  const QString trimmed = WithoutFormatCharacters(text).trimmed();
  // The size check keeps a lone quote from counting as both ends.
  if (trimmed.size() >= 2 && trimmed.front() == u'"' && trimmed.back() == u'"') {
    return trimmed.mid(1, trimmed.size() - 2).trimmed();
  }
  return trimmed;
}

}  // namespace kelvaro

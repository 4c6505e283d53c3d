/*
 * Copies the text while counting characters since the last place to break; `run` must not be zero,
 * as it divides the size.
 */
#include "app/wrappable_text.h"

namespace kelvaro {

QString WrappableText(const QString& text, qsizetype run) {
  constexpr QChar kZeroWidthSpace(0x200B);
  QString out;
  out.reserve(text.size() + text.size() / run);
  qsizetype since_break = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isSpace() || c == kZeroWidthSpace) {
      since_break = 0;
    } else if (!c.isLowSurrogate()) {
      // Checked before adding, so a stretch of exactly `run` characters gets no trailing break.
      if (since_break == run) {
        out += kZeroWidthSpace;
        since_break = 0;
      }
      ++since_break;
    }
    out += c;
  }
  return out;
}

}  // namespace kelvaro

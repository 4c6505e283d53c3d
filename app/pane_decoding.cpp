/*
 * Turns a pane's raw bytes into the text it shows. The encoding is detected once over the whole
 * input, or given by the caller, and picks one of two decoders. Line breaks are then folded in
 * place, after decoding, so both encodings share that step.
 */
#include "app/pane_decoding.h"

#include <QStringDecoder>

#include "convert/line_breaks.h"
#include "convert/windows_1251.h"

namespace kelvaro {

namespace {

QString DecodeUtf8(std::string_view bytes) {
  // A byte order mark inside the text is a character like any other.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  // A null result becomes an empty string that is not null.
  if (text.isNull()) text = QLatin1String("");
  return text;
}

// Rewrites the line breaks of `text` to '\n' in place: the text only shrinks.
void MakeNewlineBreaks(QString& text) {
  // Without a CR there is nothing to fold, and the pass over the text is skipped.
  if (text.indexOf(u'\r') < 0) return;
  char16_t* const data = reinterpret_cast<char16_t*>(text.data());
  const char16_t* const end = data + text.size();
  char16_t* out = data;
  for (const char16_t* in = data; in != end;) {
    if (*in == u'\r' || *in == u'\n') {
      in += LineBreakSize(in, end);  // before the break is overwritten
      *out++ = u'\n';
    } else {
      *out++ = *in++;
    }
  }
  // "a\r\nb" has 4 units; `out` stops after 3, and the stale tail is cut off.
  text.truncate(out - data);
}

}  // namespace

QString DecodeWindows1251(std::string_view bytes) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  // Where char is signed, byte 0xC0 would be -64; the cast keeps it 192.
  for (const char byte : bytes) *out++ = QChar(Windows1251ToUnicode(static_cast<unsigned char>(byte)));
  return text;
}

QString DecodePaneBytes(std::string_view bytes, TextEncoding encoding) {
  return encoding == TextEncoding::kUtf8 ? DecodeUtf8(bytes) : DecodeWindows1251(bytes);
}

QString PaneDisplayText(std::string_view bytes, TextEncoding encoding) {
  QString text = DecodePaneBytes(bytes, encoding);
  MakeNewlineBreaks(text);
  return text;
}

QString PaneDisplayText(std::string_view bytes) {
  const TextEncoding encoding = EncodingOf(bytes);
  // In a text read as Windows-1251 the same leading bytes stay as characters.
  if (encoding == TextEncoding::kUtf8 && bytes.starts_with(kUtf8ByteOrderMark)) {
    bytes.remove_prefix(kUtf8ByteOrderMark.size());
  }
  return PaneDisplayText(bytes, encoding);
}

}  // namespace kelvaro

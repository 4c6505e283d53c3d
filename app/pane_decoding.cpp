#include "app/pane_decoding.h"

#include <QStringDecoder>

#include "convert/text_encoding.h"
#include "convert/windows_1251.h"

namespace kelvaro {

namespace {

QString DecodeUtf8(std::string_view bytes) {
  // A byte order mark inside the text is a character like any other.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (text.isNull()) text = QLatin1String("");
  return text;
}

// Rewrites the line breaks of `text` to '\n' in place: the text only shrinks.
void MakeNewlineBreaks(QString& text) {
  const qsizetype size = text.size();
  if (text.indexOf(u'\r') < 0) return;
  QChar* data = text.data();
  qsizetype out = 0;
  for (qsizetype in = 0; in < size; ++in) {
    if (data[in] == u'\r') {
      data[out++] = u'\n';
      if (in + 1 < size && data[in + 1] == u'\n') ++in;
    } else {
      data[out++] = data[in];
    }
  }
  text.truncate(out);
}

}  // namespace

PaneEncoding DetectPaneEncoding(std::string_view bytes) {
  return EncodingOf(bytes) == TextEncoding::kUtf8 ? PaneEncoding::kUtf8 : PaneEncoding::kWindows1251;
}

QString DecodeWindows1251(std::string_view bytes) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char byte : bytes) *out++ = QChar(Windows1251ToUnicode(static_cast<unsigned char>(byte)));
  return text;
}

QString DecodePaneBytes(std::string_view bytes, PaneEncoding encoding) {
  return encoding == PaneEncoding::kUtf8 ? DecodeUtf8(bytes) : DecodeWindows1251(bytes);
}

QString PaneDisplayText(std::string_view bytes, PaneEncoding encoding) {
  QString text = DecodePaneBytes(bytes, encoding);
  MakeNewlineBreaks(text);
  return text;
}

QString PaneDisplayText(std::string_view bytes) {
  const PaneEncoding encoding = DetectPaneEncoding(bytes);
  if (encoding == PaneEncoding::kUtf8 && bytes.starts_with(kUtf8ByteOrderMark)) {
    bytes.remove_prefix(kUtf8ByteOrderMark.size());
  }
  return PaneDisplayText(bytes, encoding);
}

}  // namespace kelvaro

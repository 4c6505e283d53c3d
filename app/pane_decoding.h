#pragma once

#include <QString>
#include <string_view>

namespace kelvaro {

// How a pane's bytes are read for display: valid UTF-8 as UTF-8, anything
// else as Windows-1251 (the code page the instrument exports and older tools
// write). Decided once for a pane's whole text, so every line of it reads the
// same way.
enum class PaneEncoding { kUtf8, kWindows1251 };

// The UTF-8 byte order mark some editors put before a text; it is not shown.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// UTF-8 when `bytes` are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF, no sequence cut short), else Windows-1251.
PaneEncoding DetectPaneEncoding(std::string_view bytes);

// `bytes` read in `encoding`, one character for every character they encode,
// line breaks and any byte order mark included.
QString DecodePaneBytes(std::string_view bytes, PaneEncoding encoding);

// As above with every line break (CR LF, lone CR, lone LF) made '\n'.
QString PaneDisplayText(std::string_view bytes, PaneEncoding encoding);

// The text a pane shows for its whole bytes, read in the encoding detected for
// them, without a leading byte order mark; line breaks become '\n'.
QString PaneDisplayText(std::string_view bytes);

// Bytes as Windows-1251; the one unassigned byte, 0x98, becomes U+FFFD.
QString DecodeWindows1251(std::string_view bytes);

}  // namespace kelvaro

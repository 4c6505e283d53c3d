#pragma once

#include <QString>
#include <string_view>

namespace kelvaro {

// The text a pane shows for its bytes: valid UTF-8 is read as UTF-8, anything
// else as Windows-1251 (the code page the instrument exports and older tools
// write). Line breaks (CR LF, lone CR, lone LF) become '\n'.
QString PaneDisplayText(std::string_view bytes);

// Bytes as Windows-1251; the one unassigned byte, 0x98, becomes U+FFFD.
QString DecodeWindows1251(std::string_view bytes);

}  // namespace kelvaro

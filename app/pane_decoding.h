#pragma once

#include <QString>
#include <string_view>

#include "convert/text_encoding.h"

namespace kelvaro {

// A pane's bytes are read for display in the encoding of the whole text
// (EncodingOf): valid UTF-8 as UTF-8, anything else as Windows-1251 (the code
// page the instrument exports and older tools write), so that every line of
// it reads the same way.

// `bytes` read in `encoding` (a single-byte text as Windows-1251), one
// character for every character they encode, line breaks and any byte order
// mark included.
QString DecodePaneBytes(std::string_view bytes, TextEncoding encoding);

// As above with every line break (CR LF, lone CR, lone LF) made '\n'.
QString PaneDisplayText(std::string_view bytes, TextEncoding encoding);

// The text a pane shows for its whole bytes, read in the encoding detected for
// them, without a leading byte order mark; line breaks become '\n'.
QString PaneDisplayText(std::string_view bytes);

// Bytes as Windows-1251; the one unassigned byte, 0x98, becomes U+FFFD.
QString DecodeWindows1251(std::string_view bytes);

}  // namespace kelvaro

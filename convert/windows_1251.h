#pragma once

#include <string>
#include <string_view>

namespace kelvaro {

// The character a byte stands for in Windows-1251, the code page of older
// exports: ASCII below 0x80, Cyrillic and punctuation above; the one
// unassigned byte, 0x98, becomes U+FFFD (the replacement character).
//   0x41 -> U+0041 'A', 0xC0 -> U+0410 'А', 0xA8 -> U+0401 'Ё', 0xB9 -> U+2116 '№'
char16_t Windows1251ToUnicode(unsigned char byte);

// Appends `bytes` read as Windows-1251 to `out` as UTF-8.
void AppendWindows1251AsUtf8(std::string_view bytes, std::string& out);

}  // namespace kelvaro

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "convert/pane_allocator.h"

namespace kelvaro {

// The text a pane holds: bytes whose lines are separated by CR LF. Panes keep
// bytes, never decoded text, so that what is saved is exactly what was made.
using PaneText = std::basic_string<char, std::char_traits<char>, PaneAllocator<char>>;

// A pane text compares with any other text by its bytes.
inline bool operator==(const PaneText& text, std::string_view other) { return std::string_view(text) == other; }

// Reads the whole file and makes every line break (CR LF, lone CR, lone LF)
// CR LF; a UTF-8 byte order mark at its start is left out, as no part of the
// text. A file that cannot be opened or read (missing, a folder, unreadable)
// raises FileOpenError naming the path, and so does anything that is not a
// regular file (a device or a pipe, which could stream without end), before
// it is opened. For the steps' own work files; the read step reads a source
// through LoadSourceText (platform/source_file.h), which also makes sure that
// the file did not change while it was read.
PaneText LoadPaneText(const std::string& path);

// Reads a file to its end through `read` (up to `size` bytes into `buffer`;
// 0 at the end; raises on failure) and makes every line break CR LF,
// leaving out a byte order mark at its start, as LoadPaneText does.
// `expected_size`, the file's size when it was opened, lets the bytes go
// straight into the text; the reading goes on past it all the same.
PaneText ReadPaneText(const std::function<std::size_t(char* buffer, std::size_t size)>& read,
                      std::uint64_t expected_size);

// Makes every line break of `bytes` CR LF.
PaneText WithCrLfLineBreaks(std::string_view bytes);

// Whether every CR in `bytes` is followed by LF and every LF preceded by CR,
// so that WithCrLfLineBreaks would change nothing.
bool HasOnlyCrLfLineBreaks(std::string_view bytes);

}  // namespace kelvaro

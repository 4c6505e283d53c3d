#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvaro {

// The text a pane holds: bytes whose lines are separated by CR LF. Panes keep
// bytes, never decoded text, so that what is saved is exactly what was made.
using PaneText = std::string;

// Converts a path held as UTF-8 text into the form the file system takes.
// The file systems Kelvaro runs on take UTF-8, so it passes unchanged.
std::string PathToSystem(std::string_view utf8_path);

// Reads the whole file and makes every line break (CR LF, lone CR, lone LF)
// CR LF. A file that cannot be opened or read (missing, a folder, unreadable)
// raises FileOpenError naming the path.
PaneText LoadPaneText(const std::string& path);

// Makes every line break of `bytes` CR LF.
PaneText WithCrLfLineBreaks(std::string_view bytes);

// Line `number` (1-based) of the file at `path`, lines broken as a pane breaks
// them; empty when the file has no such line or cannot be read. Used to show
// the record an error concerns.
std::string ReadSourceLine(const std::string& path, std::size_t number);

// Writes the pane's bytes unchanged to `path`. They go to a temporary file in
// the same folder first, which then replaces `path`, so a failed save never
// leaves a half-written file in place of an earlier one. A failure raises
// FileCreateError naming the path.
void SavePaneText(std::string_view bytes, const std::string& path);

}  // namespace kelvaro

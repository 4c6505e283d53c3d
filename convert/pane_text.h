#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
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

// Whether every CR in `bytes` is followed by LF and every LF preceded by CR,
// so that WithCrLfLineBreaks would change nothing.
bool HasOnlyCrLfLineBreaks(std::string_view bytes);

// The whole file's bytes as they stand. Raises FileOpenError as LoadPaneText.
PaneText ReadWholeFile(const std::string& path);

// Line `number` (1-based) of the file at `path`, lines broken as a pane breaks
// them; empty when the file has no such line or cannot be read. Used to show
// the record an error concerns.
std::string ReadSourceLine(const std::string& path, std::size_t number);

// Writes the pane's bytes unchanged to `path`. They go to a temporary file in
// the same folder first, which then replaces `path`, so a failed save never
// leaves a half-written file in place of an earlier one. A failure raises
// FileCreateError naming the path.
void SavePaneText(std::string_view bytes, const std::string& path);

// Streams the file at `from` into a new file at `to`, every line break made
// CR LF, in a fixed amount of memory. Raises FileOpenError for `from` and
// FileCreateError for `to`.
void CopyWithCrLfLineBreaks(const std::string& from, const std::string& to);

// Writes all of `bytes` to `file`; false when writing fails.
bool WriteAll(std::FILE* file, std::string_view bytes);

// Creates or truncates `path` and lets `write` fill it; `write` returns false
// when writing failed. Raises FileCreateError naming the path on any failure.
void WriteFileInPlace(const std::string& path, const std::function<bool(std::FILE*)>& write);

// As WriteFileInPlace, but through a temporary file in the same folder that
// then replaces `path`, so that a failure leaves any earlier file intact. A
// read-only file at `path` is refused as it would be when written in place.
void WriteFileReplacing(const std::string& path, const std::function<bool(std::FILE*)>& write);

}  // namespace kelvaro

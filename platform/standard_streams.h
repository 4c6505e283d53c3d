#pragma once

#include <string_view>

namespace kelvaro {

// Standard output carries tables and workbooks exactly as they are written:
// on Windows in binary mode (no CR added before each LF); on POSIX systems a
// reader that stops early (`--stdout | head`) makes the next write fail with
// EPIPE, reported as a write error, instead of ending the program by SIGPIPE.
void PrepareStandardOutput();

// Whether standard output is a terminal (a console window on Windows), which
// shows text and has no use for a workbook's bytes.
bool StandardOutputIsTerminal();

// Writes a line of UTF-8 text to standard error. A Windows console shows it
// through the console's own UTF-16 call, so that a Cyrillic path reads as
// such; anywhere else the bytes go out as they are.
void WriteErrorLine(std::string_view utf8_line);

}  // namespace kelvaro

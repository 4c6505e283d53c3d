/*
 * Prepares standard output for exact bytes, tells whether it is a terminal, and writes lines to
 * standard error, choosing between Windows and POSIX calls at compile time.
 */
#include "platform/standard_streams.h"

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>

#include <csignal>
#endif

namespace kelvaro {

void PrepareStandardOutput() {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#else
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

bool StandardOutputIsTerminal() {
#ifdef _WIN32
  DWORD mode = 0;
  // GetConsoleMode succeeds only on a console handle, so a file or a pipe gives false.
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
#else
  return ::isatty(STDOUT_FILENO) != 0;
#endif
}

void WriteErrorLine(std::string_view utf8_line) {
  std::string line(utf8_line);
  line += '\n';
#ifdef _WIN32
  const HANDLE console = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (console != INVALID_HANDLE_VALUE && GetConsoleMode(console, &mode)) {
    const int size = static_cast<int>(line.size());
    // The first call only measures, in UTF-16 units rather than bytes: two Cyrillic letters and
    // the line end are 5 bytes but 3 units.
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, line.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, line.data(), size, wide.data(), static_cast<int>(wide.size()));
    DWORD written = 0;
    WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
#endif
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace kelvaro

#include "cli/messages.h"

#include <algorithm>
#include <cstdio>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace kelvaro::cli {

namespace {

bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 32 || byte == 127;
}

// One control character as C writes it in a string.
std::string ControlEscape(char c) {
  switch (c) {
    case '\n': return "\\n";
    case '\t': return "\\t";
    case '\r': return "\\r";
    default: {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned>(static_cast<unsigned char>(c)));
      return octal;
    }
  }
}

}  // namespace

std::string QuoteFileName(std::string_view name) {
  if (std::none_of(name.begin(), name.end(), IsControl)) return std::string(name);
  std::string quoted;
  bool in_quotes = false;
  for (const char c : name) {
    if (IsControl(c)) {
      if (in_quotes) quoted += '\'';
      in_quotes = false;
      quoted += "$'" + ControlEscape(c) + "'";
      continue;
    }
    if (!in_quotes) quoted += '\'';
    in_quotes = true;
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  if (in_quotes) quoted += '\'';
  return quoted;
}

std::string EscapeControlCharacters(std::string_view message) {
  std::string escaped;
  for (const char c : message) {
    if (IsControl(c)) {
      escaped += ControlEscape(c);
    } else {
      escaped += c;
    }
  }
  return escaped;
}

void WriteErrorLine(std::string_view utf8_line) {
  std::string line(utf8_line);
  line += '\n';
#ifdef _WIN32
  const HANDLE console = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (console != INVALID_HANDLE_VALUE && GetConsoleMode(console, &mode)) {
    const int size = static_cast<int>(line.size());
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

}  // namespace kelvaro::cli

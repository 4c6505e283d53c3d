// Holds a file open as a spreadsheet holds the file it shows (for reading and
// writing, shared with readers only) while another program runs, so that a
// test sees what that program does with a file it may read but not replace.
//
// Usage: hold_file FILE MARKER
// Creates MARKER once FILE is held and holds it until MARKER is removed (at
// most a minute, so that a failed test leaves no holder behind). Exit status
// 0, or 1 when FILE cannot be opened.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>

namespace {

constexpr DWORD kPollMilliseconds = 20;
constexpr DWORD kMostMilliseconds = 60 * 1000;

}  // namespace

int main() {
  // The paths as Unicode, whatever the code page: a test folder has Cyrillic letters.
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc != 3) {
    std::fputs("usage: hold_file FILE MARKER\n", stderr);
    return 2;
  }
  const HANDLE held = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "hold_file: cannot open the file (error %lu)\n", GetLastError());
    return 1;
  }
  const HANDLE marker = CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
  for (DWORD waited = 0; waited < kMostMilliseconds && GetFileAttributesW(argv[2]) != INVALID_FILE_ATTRIBUTES;
       waited += kPollMilliseconds) {
    Sleep(kPollMilliseconds);
  }
  CloseHandle(held);
  LocalFree(argv);
  return 0;
}

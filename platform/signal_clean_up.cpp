#include "platform/signal_clean_up.h"

#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstring>

#if defined(__unix__) || defined(__APPLE__)
#include <signal.h>
#include <unistd.h>
#define KELVARO_POSIX_SIGNALS 1
#elif defined(_WIN32)
#include <windows.h>
#define KELVARO_CONSOLE_EVENTS 1
#endif

namespace kelvaro::signal_clean_up {

namespace {

constexpr std::size_t kMaxPath = 4096;
constexpr std::size_t kMaxEntries = 32;

// A path the handler may read at any moment: it is written while `used` is 0.
struct Entry {
  char path[kMaxPath];
  bool folder;
  std::atomic<int> used;
};

Entry entries[kMaxEntries];

bool Holds(const Entry& entry, std::string_view path) {
  return entry.used.load() != 0 && std::strlen(entry.path) == path.size() &&
         std::memcmp(entry.path, path.data(), path.size()) == 0;
}

}  // namespace

// Only calls that are safe in a signal handler.
void RemoveWatched() {
  for (const bool folders : {false, true}) {
    for (const Entry& entry : entries) {
      if (entry.used.load() == 0 || entry.folder != folders) continue;
#ifdef KELVARO_POSIX_SIGNALS
      if (folders) {
        ::rmdir(entry.path);
      } else {
        ::unlink(entry.path);
      }
#elif defined(KELVARO_CONSOLE_EVENTS)
      // The paths are UTF-8, and std::remove cannot remove a folder.
      wchar_t wide[kMaxPath];
      if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, entry.path, -1, wide, kMaxPath) == 0) continue;
      if (folders) {
        RemoveDirectoryW(wide);
      } else {
        DeleteFileW(wide);
      }
#endif
    }
  }
}

namespace {

#ifdef KELVARO_POSIX_SIGNALS

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemoveAndEnd(int signal_number) {
  RemoveWatched();
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  ::sigaction(signal_number, &default_action, nullptr);
  ::raise(signal_number);  // delivered once the handler returns
}

void InstallHandlers() {
  for (const int signal_number : kSignals) {
    struct sigaction current {};
    if (::sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = RemoveAndEnd;
    sigemptyset(&action.sa_mask);
    for (const int other : kSignals) sigaddset(&action.sa_mask, other);
    ::sigaction(signal_number, &action, nullptr);
  }
  // A write beyond the file-size limit then fails with EFBIG, a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
}

#elif defined(KELVARO_CONSOLE_EVENTS)

BOOL WINAPI RemoveOnConsoleEvent(DWORD) {
  RemoveWatched();
  return FALSE;  // on to the default handler, which ends the program
}

void InstallHandlers() { SetConsoleCtrlHandler(RemoveOnConsoleEvent, TRUE); }

#else

void InstallHandlers() {}

#endif

}  // namespace

void Install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  InstallHandlers();
}

void Watch(std::string_view path, bool folder) {
  if (path.size() >= kMaxPath) return;
  Entry* free_entry = nullptr;
  for (Entry& entry : entries) {
    if (Holds(entry, path)) return;
    if (entry.used.load() == 0 && free_entry == nullptr) free_entry = &entry;
  }
  if (free_entry == nullptr) return;
  std::memcpy(free_entry->path, path.data(), path.size());
  free_entry->path[path.size()] = '\0';
  free_entry->folder = folder;
  free_entry->used.store(1);
}

void Forget(std::string_view path) {
  for (Entry& entry : entries) {
    if (Holds(entry, path)) entry.used.store(0);
  }
}

}  // namespace kelvaro::signal_clean_up

/*
 * Deletes a watched folder and the files noted for it when SIGINT, SIGTERM or SIGHUP ends the
 * process. WatchFolder comes first, since NoteFile and Forget do nothing unless given the folder
 * now watched. They fill and clear fixed static entries, which the signal handler reads without
 * allocating. Without POSIX signals the three functions do nothing.
 */
#include "convert/signal_clean_up.h"

#include <csignal>
#include <cstddef>
#include <cstring>

#if defined(__unix__) || defined(__APPLE__)
#include <signal.h>
#include <unistd.h>
#define KELVARO_POSIX_SIGNALS 1
#endif

namespace kelvaro::signal_clean_up {

#ifdef KELVARO_POSIX_SIGNALS
namespace {

constexpr std::size_t kMaxPath = 4096;
// Once 16 files are noted, NoteFile drops further ones.
constexpr std::size_t kMaxFiles = 16;

// A path the handler may read at any moment: it is written while `used` is 0.
struct Entry {
  char path[kMaxPath];
  volatile std::sig_atomic_t used;
};

Entry folder_entry;
Entry file_entries[kMaxFiles];
bool handlers_installed = false;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

bool Holds(const Entry& entry, std::string_view path) {
  return entry.used != 0 && path.size() < kMaxPath && std::strlen(entry.path) == path.size() &&
         std::memcmp(entry.path, path.data(), path.size()) == 0;
}

// The terminating NUL needs a byte, so 4095 bytes is the longest path kept; a longer one leaves
// the entry unused.
bool Set(Entry& entry, std::string_view path) {
  entry.used = 0;
  if (path.size() >= kMaxPath) return false;
  std::memcpy(entry.path, path.data(), path.size());
  entry.path[path.size()] = '\0';
  entry.used = 1;
  return true;
}

// Only calls that are safe in a signal handler: unlink, rmdir, sigaction, raise.
extern "C" void RemoveAndEnd(int signal_number) {
  // Files go first, because rmdir removes only an empty folder.
  for (const Entry& file : file_entries) {
    if (file.used != 0) ::unlink(file.path);
  }
  if (folder_entry.used != 0) ::rmdir(folder_entry.path);
  // With the default action back, the raised signal ends the process as if it had never been
  // caught.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  ::sigaction(signal_number, &default_action, nullptr);
  ::raise(signal_number);  // delivered once the handler returns
}

void InstallHandlers() {
  if (handlers_installed) return;
  handlers_installed = true;
  for (const int signal_number : kSignals) {
    struct sigaction current {};
    // A signal already ignored (SIGHUP under nohup) or handled elsewhere keeps its disposition.
    if (::sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = RemoveAndEnd;
    sigemptyset(&action.sa_mask);
    // Keeps a second of these signals from interrupting the removal.
    for (const int other : kSignals) sigaddset(&action.sa_mask, other);
    ::sigaction(signal_number, &action, nullptr);
  }
}

}  // namespace

void WatchFolder(std::string_view folder) {
  // Files noted for an earlier folder are dropped, so a signal no longer deletes them.
  for (Entry& file : file_entries) file.used = 0;
  if (Set(folder_entry, folder)) InstallHandlers();
}

void NoteFile(std::string_view folder, std::string_view path) {
  if (!Holds(folder_entry, folder)) return;
  Entry* free_entry = nullptr;
  for (Entry& file : file_entries) {
    if (Holds(file, path)) return;
    if (file.used == 0 && free_entry == nullptr) free_entry = &file;
  }
  if (free_entry != nullptr) Set(*free_entry, path);
}

void Forget(std::string_view folder) {
  if (!Holds(folder_entry, folder)) return;
  folder_entry.used = 0;
  for (Entry& file : file_entries) file.used = 0;
}

#else

void WatchFolder(std::string_view) {}
void NoteFile(std::string_view, std::string_view) {}
void Forget(std::string_view) {}

#endif

}  // namespace kelvaro::signal_clean_up

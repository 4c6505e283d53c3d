/*
 * Wraps non-blocking flock calls that mark a run's file as live or claim a dead run's file, and
 * lists a folder's entries for that search.
 */
#include "platform/run_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kelvaro {

bool LockAsLive(int fd, bool named) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK;
  struct stat locked {};
  // The lock also succeeds on a file already unlinked; a link count of 0 tells that.
  return !named || (::fstat(fd, &locked) == 0 && locked.st_nlink > 0);
}

bool LockIfDead(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

void ForEachEntry(int folder, const std::function<void(const char*)>& take) {
  // Opened anew because closedir closes the descriptor it was given, and `folder` must stay open.
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* const entries = ::fdopendir(listing);
  if (entries == nullptr) {
    ::close(listing);
    return;
  }
  while (const dirent* entry = ::readdir(entries)) take(entry->d_name);
  ::closedir(entries);
}

}  // namespace kelvaro

#include "platform/run_lock.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

namespace kelvaro {

bool LockAsLive(int fd, bool named) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK;
  struct stat locked {};
  return !named || (::fstat(fd, &locked) == 0 && locked.st_nlink > 0);
}

bool LockIfDead(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

}  // namespace kelvaro

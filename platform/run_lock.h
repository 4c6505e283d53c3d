#pragma once

#include <functional>

namespace kelvaro {

// Telling a live run's files from those a crash or SIGKILL left behind, by a
// lock rather than a guess from a process number: a run holds an exclusive
// lock (flock) on a file of its own for as long as it lives, which the system
// drops when the process ends, however it ends. Whoever gets that lock knows
// that the run is gone. (On Windows an open handle that refuses deletion does
// the same; see its callers.)

// Locks `fd`, a file just made, as a live run's. False when another run took
// it for dead in the moment before the lock: that run holds the lock, or has
// removed the file already, which then has no name left. A file made without
// a name (`named` false) cannot have been seen. On a file system without
// locks it gives true: nobody can take anything there for dead.
bool LockAsLive(int fd, bool named = true);

// Takes the lock of `fd`, another run's file; true when no live run holds it.
bool LockIfDead(int fd);

// Calls `take` with the name of every entry of the open folder `folder`
// (whose descriptor stays open), for the search of dead runs' files.
void ForEachEntry(int folder, const std::function<void(const char* name)>& take);

}  // namespace kelvaro

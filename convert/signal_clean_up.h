#pragma once

#include <string_view>

namespace kelvaro::signal_clean_up {

// What the program's private work folder would leave behind when the program
// is ended by a signal (SIGINT from Ctrl+C, SIGTERM, SIGHUP) instead of
// finishing: the files named here and then the folder are removed, and the
// program ends by that signal as it would have. A signal the program was
// started to ignore stays ignored. One folder at a time, with up to 16 files;
// on systems without POSIX signals nothing is removed.

// Watches `folder`, in place of any folder watched before.
void WatchFolder(std::string_view folder);
// A file in the watched folder `folder`, removed before it; nothing when
// another folder is watched.
void NoteFile(std::string_view folder, std::string_view path);
// Stops watching `folder` (it is gone); nothing when another folder is watched.
void Forget(std::string_view folder);

}  // namespace kelvaro::signal_clean_up

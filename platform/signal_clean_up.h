#pragma once

#include <string_view>

namespace kelvaro::signal_clean_up {

// What a program would leave behind when a signal ends it instead of its own
// clean-up (SIGINT from Ctrl+C, SIGTERM, SIGHUP; on Windows Ctrl+C, Ctrl+Break
// and closing the console): its work files and folder, a result half written.
// The paths registered here are removed, files before folders, and the
// program then ends by that signal as it would have. A signal the program was
// started to ignore stays ignored.
//
// Nothing happens until main() calls Install(): the core never installs
// handlers behind a program's back.

// Installs the handlers, once. On POSIX systems it also makes a write beyond
// the file-size limit (SIGXFSZ) fail as a write error, reported as such,
// instead of ending the program.
void Install();

// Removes `path` when a signal ends the program; an empty folder for
// `folder`. Up to 32 paths at once; more are not watched.
void Watch(std::string_view path, bool folder = false);
// Stops watching `path` (it is gone, or it is the user's now).
void Forget(std::string_view path);

// Removes every watched path now, files before folders, as a signal does
// before it ends the program.
void RemoveWatched();

}  // namespace kelvaro::signal_clean_up

#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kelvaro {

// Explorer starts a verb of the context menu once per selected file, each
// process with one file. RunAsOneBatch gathers the files of the processes
// started together for the same `kind` (a name of letters and digits, such
// as "csv") into one run: one of them calls `run` with every file handed
// over, in the order they came, each once; the others call nothing and
// return once that run has ended. A process that starts after a run took its
// files makes a run of its own.
//
// On Windows the files go through a folder of the user's own under the
// temporary folder, one file of paths per process, and a named mutex of the
// session lets one process at a time take them; the one that finds its own
// paths still there takes them all, waits until no more come for a moment
// (kQuietMilliseconds), and runs. Elsewhere, where a file manager hands all
// selected files to one process, `run` is called with `files` at once.
void RunAsOneBatch(const std::string& kind, const std::vector<std::string>& files,
                   const std::function<void(const std::vector<std::string>& files)>& run);

// How long the gathering process waits for more files after the last came.
inline constexpr int kQuietMilliseconds = 700;

}  // namespace kelvaro

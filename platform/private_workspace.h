#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "convert/workspace.h"

namespace kelvaro {

// The window's own workspace: a new folder private to the running program
// (owner-only rights, under the system's temporary folder, named
// "kelvaro-" and letters or digits), removed with everything in it when the
// workspace ends, so that the steps never touch a user's file of the same
// name and work even when the current folder cannot be written. The folder
// and its work files are also registered with signal_clean_up, which removes
// them if a signal ends the program once main() has installed its handlers.
//
// What neither can remove, the folder of a window ended by SIGKILL or a
// crash, the next window removes as it starts: the workspace holds a lock on
// its folder for as long as it lives (run_lock.h; on Windows a lock file
// whose handle refuses deletion), and only the current user's folders whose
// lock nobody holds are taken for dead. Raises
// std::filesystem::filesystem_error when the folder cannot be made.
//
// Its files are opened through the folder's held descriptor
// (Workspace::reached_through), so that no rename of the folder or link put
// in its place redirects them; on Windows the folder is held open so that
// nobody can rename it.
std::unique_ptr<Workspace> CreatePrivateWorkspace();

// Removes the work folders that runs ended by SIGKILL or a crash left in the
// temporary folder, the window's and the workbook's scratch folders alike:
// only the current user's folders, made as the program makes them, whose
// lock nobody holds, and in them only the user's own regular files. Every
// program calls it as it starts a conversion.
void RemoveDeadWorkFolders();

// The system's folder for temporary files: $TMPDIR when it is set and not
// empty, else /tmp; on Windows the user's temporary folder.
std::filesystem::path TemporaryFolder();

// The environment variables that choose that folder, as a user would set
// them: TMPDIR; on Windows TMP and TEMP.
std::vector<std::string> TemporaryFolderVariables();

}  // namespace kelvaro

/*
 * Joins a work file's name to the path used for opening.
 */
#include "convert/workspace.h"

#include "convert/file_path.h"

namespace kelvaro {

std::string Workspace::PathOf(std::string_view work_file) const { return Utf8Of(reached_through_ / FilePath(work_file)); }

}  // namespace kelvaro

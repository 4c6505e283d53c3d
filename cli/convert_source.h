#pragma once

#include <cstdio>
#include <string>

#include "convert/workspace.h"

namespace kelvaro::cli {

// Converts one source as a click on the CSV button and then on the save button
// would, through the same steps, keeping the panes in files so that memory
// stays the same whatever the size. Writes the table to `out` when it is given,
// else to the source path with ".csv" appended. Raises the steps' errors.
void ConvertSource(Workspace& work, const std::string& source, bool decimal_comma, std::FILE* out);

}  // namespace kelvaro::cli

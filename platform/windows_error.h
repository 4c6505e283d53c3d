#pragma once

#include <cstdint>

#include "convert/io_error.h"

namespace kelvaro {

// The IoError of a failure Windows reported as `error` (GetLastError), through
// the same code table as errno's (IoError::FromErrno): a missing file or
// folder, no handles left, refused access, a file another program holds, a
// full disk, and the device errors from write-protected (19) to general
// failure (31), which become kWriteProtected to kGeneralFailure; any other
// number reads "Unknown Run-Time error : NNN". `code_without_number` is the
// code when Windows gave no number (0). Plain numbers, so that it is built
// and tested on every system.
IoError IoErrorFromWindowsError(std::uint32_t error, int code_without_number);

}  // namespace kelvaro

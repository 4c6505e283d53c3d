/*
 * Turns a Windows error number into an IoError. A range check and then a switch pick the table's
 * code, and the IoError is built from the number together with that code. An error of 0 carries no
 * number, so the caller's own code is used instead.
 */
#include "platform/windows_error.h"

namespace kelvaro {

namespace {

// Windows's system error codes, as its documentation numbers them.
constexpr std::uint32_t kFileNotFoundError = 2;
constexpr std::uint32_t kPathNotFoundError = 3;
constexpr std::uint32_t kTooManyOpenFilesError = 4;
constexpr std::uint32_t kAccessDeniedError = 5;
constexpr std::uint32_t kInvalidHandleError = 6;
constexpr std::uint32_t kInvalidDriveError = 15;
constexpr std::uint32_t kWriteProtectError = 19;
constexpr std::uint32_t kGenFailureError = 31;
constexpr std::uint32_t kSharingViolationError = 32;
constexpr std::uint32_t kLockViolationError = 33;
constexpr std::uint32_t kHandleDiskFullError = 39;
constexpr std::uint32_t kFileExistsError = 80;
constexpr std::uint32_t kDiskFullError = 112;
constexpr std::uint32_t kInvalidNameError = 123;
constexpr std::uint32_t kDirNotEmptyError = 145;
constexpr std::uint32_t kBadPathnameError = 161;
constexpr std::uint32_t kAlreadyExistsError = 183;
constexpr std::uint32_t kFilenameExceedsRangeError = 206;

// The table's code for a Windows error, 0 when it has none.
int CodeOfWindowsError(std::uint32_t error) {
  // Both ends are included, and the code keeps the number's distance from the base: 21 gives
  // kDeviceErrorBase + 21. The sharing violation, 32, lies just past the range and is left to the
  // switch.
  if (error >= kWriteProtectError && error <= kGenFailureError) {
    return kDeviceErrorBase + static_cast<int>(error);
  }
  switch (error) {
    case kFileNotFoundError: return kFileNotFound;
    case kPathNotFoundError:
    case kInvalidNameError:
    case kBadPathnameError:
    case kFilenameExceedsRangeError: return kInvalidFilename;
    case kTooManyOpenFilesError: return kTooManyOpenFiles;
    case kAccessDeniedError:
    case kSharingViolationError:
    case kLockViolationError:
    case kFileExistsError:
    case kAlreadyExistsError:
    case kDirNotEmptyError: return kAccessDenied;
    case kInvalidHandleError: return kInvalidFileHandle;
    case kInvalidDriveError: return kInvalidDrive;
    case kHandleDiskFullError:
    case kDiskFullError: return kDiskFull;
    default: return 0;
  }
}

}  // namespace

IoError IoErrorFromWindowsError(std::uint32_t error, int code_without_number) {
  if (error == 0) return IoError(code_without_number);
  // The number is passed on even when the table has no code for it (0), so that the error can
  // still be told by its number.
  return IoError::FromSystemNumber(static_cast<int>(error), CodeOfWindowsError(error));
}

}  // namespace kelvaro

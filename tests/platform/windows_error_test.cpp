// Windows's error numbers through the code table, as plain numbers, so that
// the mapping is checked on every system.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/windows_error.h"

namespace kelvaro {
namespace {

struct WindowsErrorCase {
  const char* name;
  std::uint32_t error;
  int code;
  const char* text;
};

class WindowsErrorTest : public testing::TestWithParam<WindowsErrorCase> {};

TEST_P(WindowsErrorTest, GivesTheTablesCodeAndText) {
  const IoError error = IoErrorFromWindowsError(GetParam().error, kDiskFull);
  EXPECT_EQ(error.code(), GetParam().code);
  EXPECT_EQ(std::string(error.what()), GetParam().text);
}

// Numbered as Windows's documentation numbers its system error codes.
INSTANTIATE_TEST_SUITE_P(
    Numbers, WindowsErrorTest,
    testing::Values(WindowsErrorCase{"FileNotFound", 2, kFileNotFound, "File not found"},
                    WindowsErrorCase{"PathNotFound", 3, kInvalidFilename, "Invalid filename"},
                    WindowsErrorCase{"AccessDenied", 5, kAccessDenied, "Access denied"},
                    WindowsErrorCase{"SharingViolation", 32, kAccessDenied, "Access denied"},
                    WindowsErrorCase{"AlreadyExists", 183, kAccessDenied, "Access denied"},
                    WindowsErrorCase{"HandleDiskFull", 39, kDiskFull, "Disk Full"},
                    WindowsErrorCase{"DiskFull", 112, kDiskFull, "Disk Full"},
                    // The device errors: the system's number plus 131.
                    WindowsErrorCase{"WriteProtect", 19, kWriteProtected, "Unknown Run-Time error : 150"},
                    WindowsErrorCase{"NotReady", 21, kNotReady, "Unknown Run-Time error : 152"},
                    WindowsErrorCase{"GenFailure", 31, kGeneralFailure, "Unknown Run-Time error : 162"},
                    // Numbers without a row keep their number and never read as the row of that number.
                    WindowsErrorCase{"InvalidAtInterruptTime", 104, 104, "Unknown Run-Time error : 104"},
                    WindowsErrorCase{"NetNameDeleted", 64, 64, "Unknown Run-Time error : 064"},
                    WindowsErrorCase{"None", 0, kDiskFull, "Disk Full"}),
    [](const testing::TestParamInfo<WindowsErrorCase>& row) { return row.param.name; });

}  // namespace
}  // namespace kelvaro

// The run-time error codes and texts, and the one mapping of a system's
// error number (errno) onto them.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "convert/io_error.h"

namespace kelvaro {
namespace {

std::string Unknown(int code) {
  char text[64];
  std::snprintf(text, sizeof text, "Unknown Run-Time error : %3.3d", code);
  return text;
}

struct ErrnoCase {
  const char* name;
  int error_number;
  int code;
  std::string text;
};

class ErrnoTest : public testing::TestWithParam<ErrnoCase> {};

TEST_P(ErrnoTest, GivesTheTablesCodeAndText) {
  const IoError error = IoError::FromErrno(GetParam().error_number, kReadPastEnd);
  EXPECT_EQ(error.code(), GetParam().code);
  EXPECT_EQ(std::string(error.what()), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, ErrnoTest,
    testing::Values(ErrnoCase{"Missing", ENOENT, kFileNotFound, "File not found"},
                    ErrnoCase{"NotAFolder", ENOTDIR, kInvalidFilename, "Invalid filename"},
                    ErrnoCase{"NoHandles", EMFILE, kTooManyOpenFiles, "Too many open files"},
                    ErrnoCase{"Refused", EACCES, kAccessDenied, "Access denied"},
                    ErrnoCase{"Exists", EEXIST, kAccessDenied, "Access denied"},
                    ErrnoCase{"DiskFull", ENOSPC, kDiskFull, "Disk Full"},
                    ErrnoCase{"TooLarge", EFBIG, kDiskFull, "Disk Full"},
                    // The device errors have no text of their own: the code tells.
                    ErrnoCase{"ReadOnlyDisk", EROFS, kWriteProtected, "Unknown Run-Time error : 150"},
                    ErrnoCase{"NoMedium", ENXIO, kNotReady, "Unknown Run-Time error : 152"},
                    ErrnoCase{"DeviceFailure", EIO, kGeneralFailure, "Unknown Run-Time error : 162"},
                    // A number without a row keeps its number, never the text of
                    // the row that has it (ECONNRESET is 104 on Linux).
                    ErrnoCase{"ConnectionReset", ECONNRESET, ECONNRESET, Unknown(ECONNRESET)},
                    ErrnoCase{"NetworkUnreachable", ENETUNREACH, ENETUNREACH, Unknown(ENETUNREACH)},
                    // No number at all: what the failed operation means.
                    ErrnoCase{"None", 0, kReadPastEnd, "Read past end of file"}),
    [](const testing::TestParamInfo<ErrnoCase>& row) { return row.param.name; });

// The window's advice asks for the table's error, not a number that looks like it.
TEST(IoErrorTest, IsTheTablesErrorOnlyWhenItCameFromTheTable) {
  EXPECT_TRUE(IoError(kDiskFull).Is(kDiskFull));
  EXPECT_TRUE(IoError::FromErrno(ENOSPC, kReadPastEnd).Is(kDiskFull));
  const IoError unknown = IoError::FromSystemNumber(kDiskFull, 0);
  EXPECT_EQ(unknown.code(), kDiskFull);
  EXPECT_FALSE(unknown.Is(kDiskFull));
  EXPECT_EQ(std::string(unknown.what()), "Unknown Run-Time error : 101");
}

TEST(IoErrorTest, CodesWithoutARowReadAsUnknownWithAtLeastThreeDigits) {
  EXPECT_EQ(std::string(IoError(42).what()), "Unknown Run-Time error : 042");
  EXPECT_EQ(std::string(IoError(1784).what()), "Unknown Run-Time error : 1784");
  EXPECT_EQ(std::string(IoError(kInvalidInput).what()), "Invalid input");
}

}  // namespace
}  // namespace kelvaro

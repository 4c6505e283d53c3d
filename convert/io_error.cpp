#include "convert/io_error.h"

#include <cerrno>
#include <cstdio>

namespace kelvaro {

namespace {

const char* KnownText(int code) {
  switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "Access denied";
    case 6: return "Invalid file handle";
    case 15: return "Invalid drive specified";
    case 100: return "Read past end of file";
    case 101: return "Disk Full";
    case 102: return "File not assigned";
    case 103: return "File not open";
    case 104: return "File not open for input";
    case 105: return "File not open for output";
    case 106: return "Invalid input";
    default: return nullptr;
  }
}

// Device errors are numbered as the system's device error plus 131, as on the
// platform the codes come from: write-protected 19, not ready 21, general failure 31.
constexpr int kDeviceErrorBase = 131;
constexpr int kWriteProtected = kDeviceErrorBase + 19;
constexpr int kNotReady = kDeviceErrorBase + 21;
constexpr int kGeneralFailure = kDeviceErrorBase + 31;

}  // namespace

void RaiseInvalidInput(std::size_t line_number, RecordFault fault, std::string_view token, std::size_t number) {
  IoError error(106);
  error.set_line(line_number);
  error.set_fault(fault, token, number);
  throw error;
}

IoError::IoError(int code) : std::runtime_error(TextOf(code)), code_(code) {}

std::string IoError::TextOf(int code) {
  if (const char* text = KnownText(code)) return text;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "Unknown Run-Time error : %3.3d", code);
  return buffer;
}

int IoError::CodeFromErrno(int error_number) {
  switch (error_number) {
    case ENOENT: return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EBUSY:
    case ETXTBSY:
    case EEXIST:
    case ENOTEMPTY:
    case EISDIR: return 5;
    case EBADF: return 6;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG: return 101;
    case EROFS: return kWriteProtected;
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
      return kNotReady;
    case EIO: return kGeneralFailure;
    default: return error_number;
  }
}

void IoError::set_fault(RecordFault fault, std::string_view token, std::size_t number) {
  fault_ = fault;
  token_.assign(token.substr(0, kMaxFaultTokenBytes));
  number_ = number;
}

FileOpenError::FileOpenError(const std::string& path, bool not_a_file)
    : FileError("Unable to open file \"" + path + "\"", path), not_a_file_(not_a_file) {}

FileCreateError::FileCreateError(const std::string& path) : FileError("Unable to create file \"" + path + "\"", path) {}

FileInUseError::FileInUseError(const std::string& path)
    : FileError("File \"" + path + "\" is open in another program", path) {}

SourceChangedError::SourceChangedError(const std::string& path)
    : FileError("File \"" + path + "\" changed while it was being read", path) {}

}  // namespace kelvaro

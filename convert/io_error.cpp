/*
 * Turns failures into exceptions that carry a numeric code and its text. A system error passes
 * through FromErrno, which maps errno to a table code, and then FromSystemNumber, which keeps the
 * raw number when there is no such code. A refused record goes through RaiseInvalidInput, which
 * attaches the line, fault and token before it throws. The file errors at the end carry a path
 * instead of a code.
 */
#include "convert/io_error.h"

#include <cerrno>
#include <cstdio>

namespace kelvaro {

namespace {

const char* KnownText(int code) {
  switch (code) {
    case kFileNotFound: return "File not found";
    case kInvalidFilename: return "Invalid filename";
    case kTooManyOpenFiles: return "Too many open files";
    case kAccessDenied: return "Access denied";
    case kInvalidFileHandle: return "Invalid file handle";
    case kInvalidDrive: return "Invalid drive specified";
    case kReadPastEnd: return "Read past end of file";
    case kDiskFull: return "Disk Full";
    case kFileNotAssigned: return "File not assigned";
    case kFileNotOpen: return "File not open";
    case kFileNotOpenForInput: return "File not open for input";
    case kFileNotOpenForOutput: return "File not open for output";
    case kInvalidInput: return "Invalid input";
    default: return nullptr;
  }
}

std::string UnknownText(int code) {
  char buffer[64];
  // The precision pads with zeros to three digits, so 42 reads "042"; the 25 bytes of prefix and
  // any 32-bit int fit in the buffer.
  std::snprintf(buffer, sizeof buffer, "Unknown Run-Time error : %3.3d", code);
  return buffer;
}

// The table's code for an errno value, 0 when it has none.
int CodeOfErrno(int error_number) {
  switch (error_number) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL: return kInvalidFilename;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EBUSY:
    case ETXTBSY:
    case EEXIST:
    case ENOTEMPTY:
    case EISDIR: return kAccessDenied;
    case EBADF: return kInvalidFileHandle;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG: return kDiskFull;
    // Has no row in KnownText, so 131 + 19 reads "Unknown Run-Time error : 150".
    case EROFS: return kWriteProtected;
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
      return kNotReady;
    case EIO: return kGeneralFailure;
    default: return 0;
  }
}

}  // namespace

void RaiseInvalidInput(std::size_t line_number, RecordFault fault, std::string_view token, std::size_t number) {
  IoError error(kInvalidInput);
  error.set_line(line_number);
  error.set_fault(fault, token, number);
  throw error;
}

IoError::IoError(int code) : std::runtime_error(TextOf(code)), code_(code) {}

// With `system_number` set the table's text is bypassed: FromSystemNumber(5, 0) reads "Unknown
// Run-Time error : 005" instead of "Access denied", and Is(5) is false.
IoError::IoError(int code, bool system_number)
    : std::runtime_error(system_number ? UnknownText(code) : TextOf(code)), code_(code), system_number_(system_number) {}

std::string IoError::TextOf(int code) {
  if (const char* text = KnownText(code)) return text;
  return UnknownText(code);
}

IoError IoError::FromErrno(int error_number, int code_without_number) {
  // Zero must be caught here: CodeOfErrno(0) is 0 too, and the error would then read as system
  // number 000.
  if (error_number == 0) return IoError(code_without_number);
  return FromSystemNumber(error_number, CodeOfErrno(error_number));
}

IoError IoError::FromSystemNumber(int system_number, int code) {
  return code != 0 ? IoError(code) : IoError(system_number, true);
}

void IoError::set_fault(RecordFault fault, std::string_view token, std::size_t number) {
  fault_ = fault;
  // Copies the bytes, so the error can outlive the buffer the token views; the cut counts bytes
  // and may split a UTF-8 character.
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

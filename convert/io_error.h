#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kelvaro {

// The run-time error codes of IoError, by name; IoError::TextOf gives their texts.
inline constexpr int kFileNotFound = 2;
inline constexpr int kInvalidFilename = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidFileHandle = 6;
inline constexpr int kInvalidDrive = 15;
inline constexpr int kReadPastEnd = 100;
inline constexpr int kDiskFull = 101;
inline constexpr int kFileNotAssigned = 102;
inline constexpr int kFileNotOpen = 103;
inline constexpr int kFileNotOpenForInput = 104;
inline constexpr int kFileNotOpenForOutput = 105;
inline constexpr int kInvalidInput = 106;
// Device errors are numbered as the system's device error plus 131, as on the
// platform the codes come from (write-protected 19, not ready 21, general
// failure 31); they have no text of their own.
inline constexpr int kDeviceErrorBase = 131;
inline constexpr int kWriteProtected = kDeviceErrorBase + 19;
inline constexpr int kNotReady = kDeviceErrorBase + 21;
inline constexpr int kGeneralFailure = kDeviceErrorBase + 31;

// Why a record was refused with IoError kInvalidInput, where that is known. The window
// puts it into words; the command line shows the code alone.
enum class RecordFault {
  kUnknown,
  kNoName,         // eight numbers and nothing before them
  kTooFewNumbers,  // fewer than eight numbers after the last word, the token (empty when there is no word)
  kNotANumber,     // the token stands between numbers but is none
  kDecimalComma,   // the token is a number written with a decimal comma
  kOutOfRange,     // the token is a number beyond the range of a double
  kTooLong,        // the token is longer than a number may be (kMaxTokenLength)
  kNoSpace,        // blank bytes but no space before the token (a tab): it joins what stands before it
  kTooWide,        // the token filled its column of the normalized table and joined the number before it
  kEncodingChanged,  // the name is not UTF-8, which the text read before it was judged to be
  kMergedRecords,    // the name holds eight numbers in a row: a second record, its line break lost
  // A GSI block's word, the token, that the table cannot take:
  kGsiMalformedWord,  // no word of the format: its length, its word index or its sign is wrong
  kGsiRepeatedWord,   // a second word of an index the table takes, in one block (lost line breaks)
  kGsiNotANumber,     // its data is no number of its unit (dashes, letters, 75 minutes)
  kGsiUnknownUnit,    // its unit digit is none of the units its word may have
  kGsiFeet,           // a distance or target height in feet, where the table is in metres
};

// The error of every text record file operation: a run-time error code and its text.
// Codes without a row of their own read "Unknown Run-Time error : 042".
class IoError : public std::runtime_error {
 public:
  explicit IoError(int code);

  // The error of a failure the system reported as `error_number` (errno):
  // the code of the table that stands for it (ENOENT kFileNotFound, ENOSPC
  // kDiskFull, EROFS kWriteProtected, ...), or else the system's own number,
  // which always reads "Unknown Run-Time error : NNN", never the text of a
  // row that happens to have that number. `code_without_number` is the code
  // when the system gave no number (0): what the failed operation means.
  static IoError FromErrno(int error_number, int code_without_number);
  // The same for a number that a system reports in its own numbering, with
  // the table's code for it when there is one (0 when not).
  static IoError FromSystemNumber(int system_number, int code);

  int code() const noexcept { return code_; }

  // Whether this is the table's error `code`, not a system's number that
  // only looks like it.
  bool Is(int code) const noexcept { return code_ == code && !system_number_; }

  // The source line (1-based) of the record the error concerns; 0 when none.
  std::size_t line() const noexcept { return line_; }
  void set_line(std::size_t line) noexcept { line_ = line; }

  // For a refused record: why, the token concerned (its first
  // kMaxFaultTokenBytes bytes) and which of the eight numbers (1 to 8) it
  // stands for, 0 when none. For kTooFewNumbers the record holds
  // 8 - number() numbers.
  RecordFault fault() const noexcept { return fault_; }
  const std::string& token() const noexcept { return token_; }
  std::size_t number() const noexcept { return number_; }
  void set_fault(RecordFault fault, std::string_view token, std::size_t number);

  static constexpr std::size_t kMaxFaultTokenBytes = 256;

  // The text that belongs to a code, as the error shows it.
  static std::string TextOf(int code);

 private:
  IoError(int code, bool system_number);

  int code_;
  bool system_number_ = false;
  std::size_t line_ = 0;
  RecordFault fault_ = RecordFault::kUnknown;
  std::string token_;
  std::size_t number_ = 0;
};

// Raises IoError 106 "Invalid input" for the record on `line_number`, with
// its fault (IoError::set_fault).
[[noreturn]] void RaiseInvalidInput(std::size_t line_number, RecordFault fault = RecordFault::kUnknown,
                                   std::string_view token = {}, std::size_t number = 0);

// A failure that concerns one file: its text names the file, whose path, as
// handed to the file system, it keeps.
class FileError : public std::runtime_error {
 public:
  const std::string& path() const noexcept { return path_; }

 protected:
  FileError(const std::string& what, const std::string& path) : std::runtime_error(what), path_(path) {}

 private:
  std::string path_;
};

// The pane load and save failures: "Unable to open file "path"" and
// "Unable to create file "path"".
class FileOpenError : public FileError {
 public:
  // `not_a_file`: the path names something other than a regular file (a
  // folder, a device, a pipe), which is refused before it is opened.
  explicit FileOpenError(const std::string& path, bool not_a_file = false);

  bool not_a_file() const noexcept { return not_a_file_; }

 private:
  bool not_a_file_;
};

class FileCreateError : public FileError {
 public:
  explicit FileCreateError(const std::string& path);
};

// A file another program holds open so that it may not be replaced or read
// (a spreadsheet that has the table or the source open locks it): "File
// "path" is open in another program". Nothing of the file was changed.
class FileInUseError : public FileError {
 public:
  explicit FileInUseError(const std::string& path);
};

// A source whose size at the end of its reading differs from its size when it
// was opened: "File "path" changed while it was being read". An export still
// being copied or written gives a table of some of its records, which must
// not pass for the whole.
class SourceChangedError : public FileError {
 public:
  explicit SourceChangedError(const std::string& path);
};

}  // namespace kelvaro

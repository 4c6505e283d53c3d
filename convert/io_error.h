#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace kelvaro {

// The error of every text record file operation: a run-time error code and its text.
// Codes without a row of their own read "Unknown Run-Time error : 042".
class IoError : public std::runtime_error {
 public:
  explicit IoError(int code);

  int code() const noexcept { return code_; }

  // The source line (1-based) of the record the error concerns; 0 when none.
  std::size_t line() const noexcept { return line_; }
  void set_line(std::size_t line) noexcept { line_ = line; }

  // The text that belongs to a code, as the error shows it.
  static std::string TextOf(int code);

  // Maps an operating-system error number (errno) onto a run-time error code.
  static int CodeFromErrno(int error_number);

 private:
  int code_;
  std::size_t line_ = 0;
};

// The pane load and save failures: "Unable to open file "path"" and
// "Unable to create file "path"", the path as handed to the file system.
class FileOpenError : public std::runtime_error {
 public:
  // `not_a_file`: the path names something other than a regular file (a
  // folder, a device, a pipe), which is refused before it is opened.
  explicit FileOpenError(const std::string& path, bool not_a_file = false);

  bool not_a_file() const noexcept { return not_a_file_; }

 private:
  bool not_a_file_;
};

class FileCreateError : public std::runtime_error {
 public:
  explicit FileCreateError(const std::string& path);
};

// A source whose size at the end of its reading differs from its size when it
// was opened: "File "path" changed while it was being read". An export still
// being copied or written gives a table of some of its records, which must
// not pass for the whole.
class SourceChangedError : public std::runtime_error {
 public:
  explicit SourceChangedError(const std::string& path);
};

}  // namespace kelvaro

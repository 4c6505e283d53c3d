#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace kelvaro {

// A file read and written as a stream of text records: lines, fixed fields and
// numbers separated by white space in, right-aligned strings and fixed-point
// numbers out. Bytes pass unchanged; no character set is converted.
//
// Bound to its name once; closed, open for reading or open for writing; may be
// reopened in either mode. Every failure raises IoError at once and leaves
// nothing sticky behind. Reading and writing go through a buffer, so a file of
// any size costs the same memory; only ReadRecordLine holds a whole line.
class TextRecordFile {
 public:
  // Reading and writing go through buffers of this size, large enough that a
  // big file takes few system calls.
  static constexpr std::size_t kBufferSize = 256 * 1024;

  explicit TextRecordFile(std::string path);
  ~TextRecordFile();
  TextRecordFile(const TextRecordFile&) = delete;
  TextRecordFile& operator=(const TextRecordFile&) = delete;

  const std::string& path() const { return path_; }
  bool IsOpen() const { return mode_ != Mode::kClosed; }

  // Opens the existing file at its start. A missing file raises 2.
  void OpenForReading();
  // Creates the file, or truncates an existing one, for writing.
  void CreateForWriting();
  // Writes out pending output and closes. A file that is not open raises kFileNotOpen.
  void Close();
  // Deletes the file by its name; does nothing while the file is open.
  void Erase();

  // True when no byte is left, or the next byte is 26, which ends the input.
  bool AtEnd();
  // The bytes up to the next CR, LF or 26, which is not consumed.
  std::string ReadLine();
  // As ReadLine, but at most n bytes.
  std::string ReadField(std::size_t n);
  // As ReadLine followed by SkipLine, without copying: the view points into
  // the file's buffer and stays valid until the next reading operation.
  std::string_view ReadRecordLine();
  // As ReadRecordLine, but never more than the buffer holds: a longer line
  // comes in pieces, each followed by the next call, and `line_ends` tells
  // whether the piece ends the line. Memory stays the same whatever the line.
  std::string_view ReadLinePiece(bool& line_ends);
  // Consumes up to and including the next LF, CR or CR LF; stops before a 26.
  void SkipLine();
  // Skips all blank bytes, line ends included, and converts the token after
  // them as ParseNumber does: at most kMaxTokenLength bytes, the rest of a
  // longer run read as the next token. A token that is no number raises kInvalidInput,
  // and so does the end or a 26 right where it starts; blank bytes with no
  // token after them before the end or a 26 read as 0.
  double ReadNumber();

  // Writes s right-aligned in width; never truncates.
  void WriteText(std::string_view s, int width);
  void WriteChar(char c) {
    RequireWriting();
    out_[out_len_++] = c;
    FlushIfFull();
  }
  void WriteFixed(double x, int width, int decimals);
  // Writes a line that holds no CR or LF, such as ReadRecordLine returns,
  // then CR LF.
  void WriteRecordLine(std::string_view line) {
    RequireWriting();
    Append(line);
    WriteLineEnd();
  }
  // Writes CR LF.
  void WriteLineEnd() {
    RequireWriting();
    out_[out_len_++] = '\r';
    out_[out_len_++] = '\n';
    FlushIfFull();
  }

 private:
  enum class Mode { kClosed, kReading, kWriting };

  void RequireReading();
  void RequireWriting() {
    if (mode_ != Mode::kWriting) RaiseNotWriting();
  }
  [[noreturn]] void RaiseNotWriting() const;
  // Makes at least one unread byte available; false at the end of the file.
  bool Fill();
  // Reads more bytes after the unread ones, which move to the buffer's start
  // (the buffer grows when they fill it); false at the end of the file.
  bool FillMore();
  // ReadRecordLine, or with `whole` false, ReadLinePiece.
  std::string_view ReadLineView(bool whole, bool& line_ends);
  // Reads bytes up to the next line end into `line`, at most `limit` of them.
  void ReadUpToLineEnd(std::string& line, std::size_t limit);
  // Between writes fewer than kBufferSize bytes are pending, so that a write
  // of at most kOutputSlack bytes needs no check for room.
  void FlushIfFull() {
    if (out_len_ >= kBufferSize) Flush();
  }
  // Appends bytes of any number, flushing as the buffer fills.
  void Append(std::string_view bytes);
  void Flush();
  [[noreturn]] void RaiseFromErrno(int error_number, bool opening) const;
  // A folder by the file's name raises kAccessDenied, as the system would.
  void RefuseFolder() const;
  // Opens the file by its name with fopen's `how`, for `mode`, closing it first.
  void Open(const char* how, Mode mode);
  void CloseHandle() noexcept;

  std::string path_;
  Mode mode_ = Mode::kClosed;
  std::FILE* handle_ = nullptr;
  std::unique_ptr<char[]> in_;
  std::size_t in_capacity_ = 0;
  std::size_t in_pos_ = 0;
  std::size_t in_len_ = 0;
  static constexpr std::size_t kOutputSlack = 64;
  std::unique_ptr<char[]> out_;
  std::size_t out_len_ = 0;
  std::string formatted_;  // a number formatted in full, before it is appended
};

}  // namespace kelvaro

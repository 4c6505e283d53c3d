/*
 * Moves text records through two buffers over one C stream. Reading operations consume the unread
 * bytes of in_, from in_pos_ up to in_len_, and FillMore tops them up; writing operations gather
 * bytes in out_ until Flush hands them to the stream. mode_ decides which side may be used, so one
 * of the two opening methods has to come first. Close after writing reports a failed write, which
 * the destructor cannot.
 */
#include "convert/text_record_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "convert/file_path.h"
#include "convert/fixed_format.h"
#include "convert/io_error.h"
#include "convert/line_breaks.h"
#include "convert/number_text.h"

namespace kelvaro {

namespace {

bool ParentFolderExists(const std::string& path) {
  // An error while looking counts as no folder; a bare file name has no parent part and passes.
  std::error_code ignored;
  const std::filesystem::path parent = FilePath(path).parent_path();
  return parent.empty() || std::filesystem::is_directory(parent, ignored);
}

}  // namespace

TextRecordFile::TextRecordFile(std::string path) : path_(std::move(path)) {}

// Writes directly instead of calling Flush, which may throw.
TextRecordFile::~TextRecordFile() {
  if (mode_ == Mode::kWriting && out_len_ > 0) {
    std::fwrite(out_.get(), 1, out_len_, handle_);
  }
  CloseHandle();
}

void TextRecordFile::RaiseFromErrno(int error_number, bool opening) const {
  const IoError error = IoError::FromErrno(error_number, opening ? kFileNotFound : kReadPastEnd);
  // With no folder "a", opening "a/b.txt" raises kInvalidFilename, while a missing file in an
  // existing folder stays kFileNotFound.
  if (opening && error.Is(kFileNotFound) && !ParentFolderExists(path_)) throw IoError(kInvalidFilename);
  throw error;
}

void TextRecordFile::CloseHandle() noexcept {
  if (handle_ != nullptr) std::fclose(handle_);
  handle_ = nullptr;
  mode_ = Mode::kClosed;
  in_pos_ = in_len_ = 0;
  out_len_ = 0;
}

void TextRecordFile::RefuseFolder() const {
  std::error_code error;
  if (std::filesystem::is_directory(FilePath(path_), error)) throw IoError(kAccessDenied);
}

void TextRecordFile::Open(const char* how, Mode mode) {
  // A failed last write of the previous opening is raised here, before the new one starts.
  if (IsOpen()) Close();
  // On POSIX systems fopen can open a folder for reading, and the error would come only with the
  // first read.
  RefuseFolder();
  errno = 0;
  std::FILE* handle = std::fopen(path_.c_str(), how);
  if (handle == nullptr) RaiseFromErrno(errno, true);
  std::setvbuf(handle, nullptr, _IONBF, 0);  // the file has buffers of its own
  // Set only once fopen has succeeded, so a failed opening leaves the file closed.
  handle_ = handle;
  mode_ = mode;
}

void TextRecordFile::OpenForReading() {
  // The buffer is kept across reopenings, at whatever size it has grown to.
  if (!in_) {
    in_ = std::make_unique<char[]>(kBufferSize);
    in_capacity_ = kBufferSize;
  }
  Open("rb", Mode::kReading);
}

void TextRecordFile::CreateForWriting() {
  if (!out_) out_ = std::make_unique<char[]>(kBufferSize + kOutputSlack);
  Open("wb", Mode::kWriting);
}

void TextRecordFile::Close() {
  if (!IsOpen()) throw IoError(kFileNotOpen);
  // A failed flush is held back so that the handle is still closed; the first failure is the one
  // raised.
  std::optional<IoError> failure;
  if (mode_ == Mode::kWriting) {
    try {
      Flush();
    } catch (const IoError& e) {
      failure = e;
    }
  }
  errno = 0;
  if (std::fclose(handle_) != 0 && !failure) failure = IoError::FromErrno(errno, kDiskFull);
  // fclose ends the stream even when it fails, so CloseHandle must not close it again.
  handle_ = nullptr;
  CloseHandle();
  if (failure) throw *failure;
}

void TextRecordFile::Erase() {
  if (IsOpen()) return;
  // On POSIX systems remove would delete an empty folder.
  RefuseFolder();
  errno = 0;
  if (std::remove(path_.c_str()) != 0) RaiseFromErrno(errno, true);
}

void TextRecordFile::RequireReading() {
  if (mode_ == Mode::kReading) return;
  throw IoError(mode_ == Mode::kClosed ? kFileNotOpen : kFileNotOpenForInput);
}

void TextRecordFile::RaiseNotWriting() const { throw IoError(mode_ == Mode::kClosed ? kFileNotOpen : kFileNotOpenForOutput); }

bool TextRecordFile::Fill() { return in_pos_ < in_len_ || FillMore(); }

bool TextRecordFile::FillMore() {
  const std::size_t unread = in_len_ - in_pos_;
  // Only a whole line longer than the buffer gets here: 262144 unread bytes in a buffer of that
  // size double it to 524288.
  if (unread == in_capacity_) {
    auto larger = std::make_unique<char[]>(in_capacity_ * 2);
    std::memcpy(larger.get(), in_.get() + in_pos_, unread);
    in_ = std::move(larger);
    in_capacity_ *= 2;
  } else if (in_pos_ > 0) {
    std::memmove(in_.get(), in_.get() + in_pos_, unread);
  }
  // Positions are settled before the read, so the unread bytes survive an error raised below.
  in_pos_ = 0;
  in_len_ = unread;
  const std::size_t got = std::fread(in_.get() + unread, 1, in_capacity_ - unread, handle_);
  if (got == 0 && std::ferror(handle_)) {
    // Saved first, as clearerr might change errno.
    const int error_number = errno;
    std::clearerr(handle_);
    RaiseFromErrno(error_number, false);
  }
  in_len_ += got;
  return got > 0;
}

bool TextRecordFile::AtEnd() {
  RequireReading();
  return !Fill() || in_[in_pos_] == kEndOfText;
}

void TextRecordFile::ReadUpToLineEnd(std::string& line, std::size_t limit) {
  line.clear();
  while (line.size() < limit && Fill()) {
    const char* begin = in_.get() + in_pos_;
    // Looks no further than the limit: with 4 bytes buffered and a limit of 10, the first round
    // takes 4 and the next at most 6.
    const std::size_t available = std::min(in_len_ - in_pos_, limit - line.size());
    const std::size_t n = static_cast<std::size_t>(FindLineEnd(begin, begin + available).stop - begin);
    line.append(begin, n);
    in_pos_ += n;
    if (n < available) return;  // stopped at a line end or at 26
  }
}

std::string TextRecordFile::ReadLine() {
  RequireReading();
  std::string line;
  ReadUpToLineEnd(line, std::string::npos);
  return line;
}

std::string TextRecordFile::ReadField(std::size_t n) {
  RequireReading();
  std::string field;
  ReadUpToLineEnd(field, n);
  return field;
}

void TextRecordFile::SkipLine() {
  // Goes by pieces, so that skipping a long line never grows the buffer.
  for (bool line_ends = false; !line_ends;) ReadLinePiece(line_ends);
}

std::string_view TextRecordFile::ReadRecordLine() {
  bool ends = true;
  return ReadLineView(true, ends);
}

std::string_view TextRecordFile::ReadLinePiece(bool& line_ends) { return ReadLineView(false, line_ends); }

std::string_view TextRecordFile::ReadLineView(bool whole, bool& line_ends) {
  RequireReading();
  std::size_t length = 0;  // bytes after in_pos_ known to hold no line end
  std::size_t advance = 0;  // from in_pos_ to the next line
  for (;;) {
    // Taken anew each round, because FillMore may move the bytes or replace the buffer; length
    // counts from in_pos_ and so stays right, and the search resumes where it stopped.
    const char* const line = in_.get() + in_pos_;
    const LineEnd found = FindLineEnd(line + length, in_.get() + in_len_);
    length = static_cast<std::size_t>(found.stop - line);
    advance = static_cast<std::size_t>(found.next - line);
    if (!found.open) break;
    // A line that starts further in is first moved to the front by FillMore, which makes room for
    // more of it.
    if (!whole && in_pos_ == 0 && in_len_ == in_capacity_) {
      // The buffer is full of the line: a piece of it, the rest to come.
      line_ends = false;
      in_pos_ = length;
      return std::string_view(in_.get(), length);
    }
    if (!FillMore()) break;  // moves the line to the buffer's start
  }
  line_ends = true;
  const std::string_view line(in_.get() + in_pos_, length);
  in_pos_ += advance;
  return line;
}

double TextRecordFile::ReadNumber() {
  RequireReading();
  std::string token;
  // When the input ends right here the token stays empty and ParseNumber refuses it, unlike the
  // end after blanks, which gives 0.
  if (Fill() && in_[in_pos_] != kEndOfText) {
    while (Fill() && IsBlank(in_[in_pos_]) && in_[in_pos_] != kEndOfText) ++in_pos_;
    if (!Fill() || in_[in_pos_] == kEndOfText) return 0.0;
    while (token.size() < kMaxTokenLength && Fill() && !IsBlank(in_[in_pos_])) {
      token.push_back(in_[in_pos_++]);
    }
  }
  double value = 0.0;
  if (!ParseNumber(token, value)) throw IoError(kInvalidInput);
  return value;
}

void TextRecordFile::Flush() {
  if (out_len_ == 0) return;
  errno = 0;
  const std::size_t written = std::fwrite(out_.get(), 1, out_len_, handle_);
  if (written != out_len_) {
    // A short write may leave errno at 0, so EIO stands in for it.
    const int error_number = errno != 0 ? errno : EIO;
    // What was not written stays pending.
    std::memmove(out_.get(), out_.get() + written, out_len_ - written);
    // With 100 bytes pending and 60 written, the last 40 now lead the buffer and a later Flush
    // starts with them.
    out_len_ -= written;
    std::clearerr(handle_);
    RaiseFromErrno(error_number, false);
  }
  out_len_ = 0;
}

void TextRecordFile::Append(std::string_view bytes) {
  for (;;) {
    // The slack is used too: 600000 bytes into an empty buffer go as 262208, 262208 and 75584, and
    // the last part stays pending.
    const std::size_t part = std::min(bytes.size(), kBufferSize + kOutputSlack - out_len_);
    std::memcpy(out_.get() + out_len_, bytes.data(), part);
    out_len_ += part;
    bytes.remove_prefix(part);
    if (bytes.empty()) break;
    Flush();
  }
  FlushIfFull();
}

void TextRecordFile::WriteText(std::string_view s, int width) {
  RequireWriting();
  // Width counts bytes, not characters: "abc" in width 5 gets two spaces, and a width of zero or
  // less gets none.
  std::size_t padding = width > 0 && s.size() < static_cast<std::size_t>(width)
                            ? static_cast<std::size_t>(width) - s.size()
                            : 0;
  while (padding > 0) {
    // Padding of 140 goes as 64, 64 and 12, each piece fitting in the slack behind a buffer not
    // yet full.
    const std::size_t part = std::min(padding, kOutputSlack);
    std::memset(out_.get() + out_len_, ' ', part);
    out_len_ += part;
    padding -= part;
    FlushIfFull();
  }
  Append(s);
}

void TextRecordFile::WriteFixed(double x, int width, int decimals) {
  RequireWriting();
  // AppendFixed adds to the string, so the previous number has to go first; reusing the string
  // saves allocations.
  formatted_.clear();
  AppendFixed(formatted_, x, width, decimals);
  Append(formatted_);
}

}  // namespace kelvaro

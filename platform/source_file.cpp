/*
 * Reads a source through a single open handle, with one implementation for Windows and one for
 * POSIX systems. Construction opens the path, then TakeKind records whether the handle is a
 * regular file and, if so, its stamp of size and times. Read advances the handle's own position,
 * while ReadFromStart goes over the bytes again from start_ and leaves Read's position as it was.
 * CheckUnchanged compares a fresh stamp with the recorded one, so it belongs after the last read,
 * which is how LoadSourceText uses it.
 */
#include "platform/source_file.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "convert/file_path.h"
#include "convert/io_error.h"
#include "platform/test_hooks.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kelvaro {

namespace {

constexpr std::size_t kPieceSize = 64 * 1024;

// Each read asks for no more than a system call takes at once.
constexpr std::size_t kMostPerRead = 1u << 30;

#ifdef _WIN32

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

#endif

}  // namespace

SourceFile::SourceFile(std::string path, std::intptr_t handle, bool owned)
    : path_(std::move(path)), handle_(handle), owned_(owned) {}

SourceFile::SourceFile(SourceFile&& other) noexcept
    : path_(std::move(other.path_)),
      handle_(other.handle_),
      owned_(other.owned_),
      regular_(other.regular_),
      opened_(other.opened_),
      start_(other.start_) {
  // The moved-from object keeps the handle's number but no longer owns it, so the handle is closed
  // once.
  other.owned_ = false;
}

#ifdef _WIN32

SourceFile::SourceFile(const std::string& path, Kinds kinds) : path_(path), handle_(0), owned_(false) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(FilePath(path), error);
  const bool exists = !error && std::filesystem::exists(status);
  if (exists && std::filesystem::is_directory(status)) throw FileOpenError(path, kinds == Kinds::kRegularOnly);
  if (kinds == Kinds::kRegularOnly && exists && !std::filesystem::is_regular_file(status)) {
    throw FileOpenError(path, true);
  }
  // Shared with readers only: a file another program is writing cannot be
  // opened, and no program can start writing it while it is read.
  const HANDLE handle = CreateFileW(FilePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // Another program has it open for writing, or reads it sharing with no one.
    if (GetLastError() == ERROR_SHARING_VIOLATION) throw FileInUseError(path);
    throw FileOpenError(path);
  }
  handle_ = reinterpret_cast<std::intptr_t>(handle);
  // TakeKind may throw through CurrentStamp. A constructor that throws runs no destructor for its
  // object, so the handle is closed by hand here, and owned_ is set only after this block.
  try {
    if (!TakeKind()) throw FileOpenError(path);
    if (!regular_ && kinds == Kinds::kRegularOnly) throw FileOpenError(path, true);
  } catch (...) {
    CloseHandle(handle);
    throw;
  }
  owned_ = true;
}

SourceFile SourceFile::StandardInput() {
  SourceFile input("-", reinterpret_cast<std::intptr_t>(GetStdHandle(STD_INPUT_HANDLE)), false);
  input.TakeKind();
  LARGE_INTEGER zero{};
  LARGE_INTEGER at{};
  // A redirected disk file may stand past its first byte, so the present position becomes start_.
  // If it cannot be told, the input counts as a stream.
  if (input.regular_ && SetFilePointerEx(AsHandle(input.handle_), zero, &at, FILE_CURRENT)) {
    input.start_ = static_cast<std::uint64_t>(at.QuadPart);
  } else {
    input.regular_ = false;
  }
  return input;
}

bool SourceFile::TakeKind() {
  regular_ = GetFileType(AsHandle(handle_)) == FILE_TYPE_DISK;
  if (regular_) opened_ = CurrentStamp();
  return true;
}

SourceFile::~SourceFile() {
  if (owned_) CloseHandle(AsHandle(handle_));
}

std::size_t SourceFile::Read(char* buffer, std::size_t size) {
  DWORD got = 0;
  // Capped before the cast: a size of 4 GiB asks for 1 GiB, where a bare cast to 32 bits would ask
  // for 0 bytes and look like the end of the file.
  const DWORD wanted = static_cast<DWORD>(size < kMostPerRead ? size : kMostPerRead);
  if (!ReadFile(AsHandle(handle_), buffer, wanted, &got, nullptr)) {
    // The writing end of a pipe was closed: the stream's end.
    if (GetLastError() != ERROR_BROKEN_PIPE) throw FileOpenError(path_);
    got = 0;
  }
  test_hooks::AfterSourceRead(path_);
  return got;
}

void SourceFile::ReadFromStart(const std::function<bool(std::string_view)>& take) {
  const HANDLE handle = AsHandle(handle_);
  LARGE_INTEGER zero{};
  LARGE_INTEGER start{};
  start.QuadPart = static_cast<LONGLONG>(start_);
  LARGE_INTEGER resume{};
  if (!SetFilePointerEx(handle, zero, &resume, FILE_CURRENT) || !SetFilePointerEx(handle, start, nullptr, FILE_BEGIN)) {
    throw FileOpenError(path_);
  }
  char piece[kPieceSize];
  bool failed = false;
  for (DWORD got = 0;;) {
    if (!ReadFile(handle, piece, sizeof piece, &got, nullptr)) {
      failed = true;
      break;
    }
    if (got == 0 || !take(std::string_view(piece, got))) break;
  }
  // ReadFile moved the position that Read shares, so it is put back first, also after a failed
  // read; only then is the failure raised.
  if (!SetFilePointerEx(handle, resume, nullptr, FILE_BEGIN) || failed) throw FileOpenError(path_);
}

SourceFile::Stamp SourceFile::CurrentStamp() const {
  BY_HANDLE_FILE_INFORMATION now{};
  if (!GetFileInformationByHandle(AsHandle(handle_), &now)) throw FileOpenError(path_);
  // Joins 32-bit halves: a high part of 1 and a low part of 5 give 4294967301 bytes. The status
  // time stays 0 here, so it never makes two stamps differ.
  return {(static_cast<std::uint64_t>(now.nFileSizeHigh) << 32) | now.nFileSizeLow,
          static_cast<std::int64_t>((static_cast<std::uint64_t>(now.ftLastWriteTime.dwHighDateTime) << 32) |
                                    now.ftLastWriteTime.dwLowDateTime),
          0};
}

#else

SourceFile::SourceFile(const std::string& path, Kinds kinds) : path_(path), handle_(-1), owned_(false) {
  const bool regular_only = kinds == Kinds::kRegularOnly;
  // The window asks no device or pipe to open at all, where the path tells.
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(FilePath(path), error);
  if (regular_only && !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    throw FileOpenError(path, true);
  }
  // What was opened is judged, not what the path named a moment before. A
  // pipe opened without waiting gives no bytes, so only the window, which
  // refuses pipes, opens that way.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (regular_only ? O_NONBLOCK : 0));
  if (fd < 0) throw FileOpenError(path);
  handle_ = fd;
  struct stat opened {};
  const bool known = ::fstat(fd, &opened) == 0 && TakeKind();
  if (!known || S_ISDIR(opened.st_mode) || (regular_only && !regular_)) {
    ::close(fd);
    // The second argument marks the path as no regular file, which can be said only once fstat has
    // answered.
    throw FileOpenError(path, known && regular_only);
  }
  owned_ = true;
  // O_NONBLOCK was wanted for the open alone; the other status flags are kept as they are.
  if (regular_only) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
}

SourceFile SourceFile::StandardInput() {
  SourceFile input("-", STDIN_FILENO, false);
  // A regular file redirected to standard input is read from where it stands.
  const off_t at = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
  // A pipe has no position: lseek gives -1 and the input is treated as a stream.
  if (input.TakeKind() && input.regular_ && at >= 0) {
    input.start_ = static_cast<std::uint64_t>(at);
  } else {
    input.regular_ = false;
  }
  return input;
}

bool SourceFile::TakeKind() {
  struct stat opened {};
  if (::fstat(static_cast<int>(handle_), &opened) != 0) return false;
  regular_ = S_ISREG(opened.st_mode);
  if (regular_) opened_ = CurrentStamp();
  return true;
}

SourceFile::~SourceFile() {
  if (owned_) ::close(static_cast<int>(handle_));
}

std::size_t SourceFile::Read(char* buffer, std::size_t size) {
  ssize_t got;
  // A signal that arrives before any byte was read makes the call fail with EINTR, which is no
  // read error, so it is tried again.
  do {
    got = ::read(static_cast<int>(handle_), buffer, size < kMostPerRead ? size : kMostPerRead);
  } while (got < 0 && errno == EINTR);
  if (got < 0) throw FileOpenError(path_);
  test_hooks::AfterSourceRead(path_);
  return static_cast<std::size_t>(got);
}

void SourceFile::ReadFromStart(const std::function<bool(std::string_view)>& take) {
  char piece[kPieceSize];
  for (auto offset = static_cast<off_t>(start_);;) {
    // pread takes its own offset and leaves the descriptor's position alone, so nothing has to be
    // restored. A short read is not the end: 1000 bytes from offset 0 make the next read begin at
    // 1000, until a read gives 0 bytes or `take` returns false.
    const ssize_t got = ::pread(static_cast<int>(handle_), piece, sizeof piece, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw FileOpenError(path_);
    if (got == 0 || !take(std::string_view(piece, static_cast<std::size_t>(got)))) return;
    offset += got;
  }
}

SourceFile::Stamp SourceFile::CurrentStamp() const {
  struct stat now {};
  if (::fstat(static_cast<int>(handle_), &now) != 0) throw FileOpenError(path_);
  // One number holds both parts: 2 s and 5 ns become 2000000005, so writes within the same second
  // can still differ.
  const auto nanoseconds = [](const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
  };
  return {static_cast<std::uint64_t>(now.st_size), nanoseconds(now.st_mtim), nanoseconds(now.st_ctim)};
}

#endif

void SourceFile::CheckUnchanged() const {
  // A stream has no stamp to compare, so it passes unchecked.
  if (regular_ && !(CurrentStamp() == opened_)) throw SourceChangedError(path_);
}

PaneText LoadSourceText(const std::string& path) {
  SourceFile file(path, SourceFile::Kinds::kRegularOnly);
  PaneText text = ReadPaneText([&file](char* buffer, std::size_t size) { return file.Read(buffer, size); }, file.size());
  // Must follow the last read, or a change made during the reading would go unnoticed.
  file.CheckUnchanged();
  return text;
}

}  // namespace kelvaro

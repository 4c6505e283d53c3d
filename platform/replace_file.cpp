#include "platform/replace_file.h"

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include "convert/file_path.h"
#include "convert/io_error.h"
#include "platform/signal_clean_up.h"
#include "platform/test_hooks.h"
#include "platform/windows_error.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/run_lock.h"
#endif

namespace kelvaro {

namespace {

namespace fs = std::filesystem;

// Temporary files are named ".kelvaro-" digits ".tmp": a short name of our
// own, since the result's name may already be as long as the file system
// allows, and repeating it would make a result that fits unsavable.
constexpr std::string_view kTemporaryPrefix = ".kelvaro-";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr int kNameAttempts = 10;

std::string NewTemporaryName() {
  std::random_device seed;
  return std::string(kTemporaryPrefix) + std::to_string(seed()) + std::string(kTemporarySuffix);
}

bool IsTemporaryName(std::string_view name) {
  if (name.size() <= kTemporaryPrefix.size() + kTemporarySuffix.size() || !name.starts_with(kTemporaryPrefix) ||
      !name.ends_with(kTemporarySuffix)) {
    return false;
  }
  name.remove_prefix(kTemporaryPrefix.size());
  name.remove_suffix(kTemporarySuffix.size());
  return name.find_first_not_of("0123456789") == std::string_view::npos;
}

#ifdef _WIN32

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Each write asks for no more than a DWORD holds.
constexpr std::size_t kMostPerWrite = 1u << 30;

[[noreturn]] void RaiseWindowsWriteFailure(DWORD error) { throw IoErrorFromWindowsError(error, kDiskFull); }

// Whether another program holds `path` open without letting others delete
// it, as a spreadsheet holds the table it shows: then nothing may take its
// name. The file is asked for nothing but the right to delete it, shared
// with everyone, and closed again at once.
bool HeldOpenByAnotherProgram(const std::string& path) {
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const HANDLE handle = CreateFileW(FilePath(path).c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    CloseHandle(handle);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

// A live writer's temporary file refuses deletion (its handle does not share
// it), so only those of runs that ended without their clean-up go.
void RemoveDeadTemporaries(const fs::path& folder) {
  std::error_code error;
  for (auto it = fs::directory_iterator(folder.empty() ? fs::path(".") : folder, error);
       !error && it != fs::directory_iterator(); it.increment(error)) {
    if (IsTemporaryName(Utf8Of(it->path().filename()))) DeleteFileW(it->path().c_str());
  }
}

#else

[[noreturn]] void RaiseWriteFailure(int error_number) {
  throw IoError::FromErrno(error_number, kDiskFull);
}

// The rights the process gives a new file (0666 less the umask), read once:
// umask can only be read by setting it.
mode_t NewFileRights() {
  static const mode_t mask = [] {
    const mode_t current = ::umask(0);
    ::umask(current);
    return current;
  }();
  return static_cast<mode_t>(0666 & ~mask);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether `name` in `folder` is the open file `fd`.
bool NameIsFile(int folder, const std::string& name, int fd) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         SameFile(opened, named);
}

// Removes the temporary file `name` when it is the current user's and no
// live writer holds its lock. The lock is kept until the name is gone, so
// that a writer that created the file a moment ago and has yet to lock it
// finds it nameless and makes another.
void RemoveIfDead(int folder, const char* name) {
  const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened {};
  if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
      LockIfDead(fd) && NameIsFile(folder, name, fd)) {
    ::unlinkat(folder, name, 0);
  }
  ::close(fd);
}

void RemoveDeadTemporaries(int folder) {
  ForEachEntry(folder, [folder](const char* name) {
    if (IsTemporaryName(name)) RemoveIfDead(folder, name);
  });
}

std::string ThroughProc(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Whether an unnamed file can be given a name once it is whole: linkat
// through /proc needs no privilege, but /proc must be there.
bool CanBeNamed(int fd) {
  struct stat opened {};
  struct stat through_proc {};
  return ::fstat(fd, &opened) == 0 && ::stat(ThroughProc(fd).c_str(), &through_proc) == 0 &&
         SameFile(opened, through_proc);
}

// Gives the temporary file the owner, group and rights of the regular file
// it replaces, through its descriptor; a new result gets what the process
// gives new files.
void TakeOverAttributes(int folder, const std::string& name, int fd) {
  struct stat earlier {};
  if (::fstatat(folder, name.c_str(), &earlier, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(earlier.st_mode)) {
    ::fchmod(fd, NewFileRights());
    return;
  }
  // Only root may give a file away; anyone may keep a group they belong to.
  if (::fchown(fd, earlier.st_uid, earlier.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), earlier.st_gid);
  // After the owner: a change of owner clears the set-ID bits, which are
  // never carried over anyway.
  ::fchmod(fd, earlier.st_mode & 07777 & ~(S_ISUID | S_ISGID));
}

#endif

}  // namespace

std::string ReplacingFile::InFolder(const std::string& name) const {
  return folder_path_.empty() ? name : Utf8Of(FilePath(folder_path_) / FilePath(name));
}

ReplacingFile::~ReplacingFile() { Discard(); }

void SavePaneText(std::string_view bytes, const std::string& path) {
  ReplacingFile file(path);
  file.Write(bytes);
  file.Commit();
}

#ifdef _WIN32

ReplacingFile::ReplacingFile(std::string path) : path_(std::move(path)) {
  std::error_code ignored;
  const fs::file_status status = fs::symlink_status(FilePath(path_), ignored);
  const bool read_only = status.type() == fs::file_type::regular &&
                         (status.permissions() & fs::perms::owner_write) == fs::perms::none;
  const fs::path result = FilePath(path_);
  if (path_.empty() || !result.has_filename() || status.type() == fs::file_type::directory || read_only) {
    throw FileCreateError(path_);
  }
  // Said before anything is written: the user closes the file and saves again.
  if (status.type() != fs::file_type::not_found && HeldOpenByAnotherProgram(path_)) throw FileInUseError(path_);
  folder_path_ = Utf8Of(result.parent_path());
  name_ = Utf8Of(result.filename());
  RemoveDeadTemporaries(result.parent_path());
  CreateTemporary();
}

void ReplacingFile::CreateTemporary() {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = NewTemporaryName();
    signal_clean_up::Watch(InFolder(name));
    // Shared with readers only: no other run can remove it while it lives.
    const HANDLE handle = CreateFileW(FilePath(InFolder(name)).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      file_ = reinterpret_cast<std::intptr_t>(handle);
      open_ = true;
      temporary_ = name;
      return;
    }
    const DWORD error = GetLastError();
    signal_clean_up::Forget(InFolder(name));
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  throw FileCreateError(path_);
}

void ReplacingFile::Discard() noexcept {
  if (open_) CloseHandle(AsHandle(file_));
  open_ = false;
  if (temporary_.empty()) return;
  DeleteFileW(FilePath(InFolder(temporary_)).c_str());
  signal_clean_up::Forget(InFolder(temporary_));
  temporary_.clear();
}

void ReplacingFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD wrote = 0;
    const DWORD wanted = static_cast<DWORD>(bytes.size() < kMostPerWrite ? bytes.size() : kMostPerWrite);
    if (!WriteFile(AsHandle(file_), bytes.data(), wanted, &wrote, nullptr)) RaiseWindowsWriteFailure(GetLastError());
    if (wrote == 0) throw IoError(kDiskFull);
    bytes.remove_prefix(wrote);
  }
}

void ReplacingFile::Commit() {
  if (!FlushFileBuffers(AsHandle(file_))) RaiseWindowsWriteFailure(GetLastError());
  // The handle goes before the move, which must open the file itself.
  CloseHandle(AsHandle(file_));
  open_ = false;
  const std::string temporary = InFolder(temporary_);
  test_hooks::BeforeRename(temporary);
  // Write-through: the move is on the disk when it returns.
  if (!MoveFileExW(FilePath(temporary).c_str(), FilePath(path_).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    // A program may have opened the result since the check in the constructor.
    if (HeldOpenByAnotherProgram(path_)) throw FileInUseError(path_);
    throw FileCreateError(path_);
  }
  signal_clean_up::Forget(temporary);
  temporary_.clear();
}

#else

ReplacingFile::ReplacingFile(std::string path) : path_(std::move(path)) {
  const fs::path result = FilePath(path_);
  if (path_.empty() || !result.has_filename()) throw FileCreateError(path_);
  folder_path_ = Utf8Of(result.parent_path());
  name_ = Utf8Of(result.filename());
  // The folder is held open, and every later step names files relative to
  // it: a folder renamed or swapped meanwhile cannot redirect them.
  const int folder = ::open(folder_path_.empty() ? "." : folder_path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) throw FileCreateError(path_);
  folder_ = folder;
  try {
    struct stat earlier {};
    if (::fstatat(folder, name_.c_str(), &earlier, AT_SYMLINK_NOFOLLOW) == 0 &&
        (S_ISDIR(earlier.st_mode) || (S_ISREG(earlier.st_mode) && (earlier.st_mode & S_IWUSR) == 0))) {
      throw FileCreateError(path_);
    }
    RemoveDeadTemporaries(folder);
    CreateTemporary();
  } catch (...) {
    Discard();
    throw;
  }
}

void ReplacingFile::CreateTemporary() {
  const int folder = static_cast<int>(folder_);
#ifdef O_TMPFILE
  // A file without a name, which gets one only when it is whole: a run ended
  // at any moment before leaves nothing behind.
  if (!test_hooks::NamedTemporaryOnly()) {
    const int fd = ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0 && LockAsLive(fd, false) && CanBeNamed(fd)) {
      file_ = fd;
      open_ = true;
      return;
    }
    if (fd >= 0) ::close(fd);
  }
#endif
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = NewTemporaryName();
    signal_clean_up::Watch(InFolder(name));
    const int fd = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0 && LockAsLive(fd)) {
      file_ = fd;
      open_ = true;
      temporary_ = name;
      return;
    }
    const int error = errno;
    if (fd >= 0) {
      if (NameIsFile(folder, name, fd)) ::unlinkat(folder, name.c_str(), 0);
      ::close(fd);
    }
    signal_clean_up::Forget(InFolder(name));
    if (fd < 0 && error != EEXIST) break;
  }
  throw FileCreateError(path_);
}

void ReplacingFile::Discard() noexcept {
  const int folder = static_cast<int>(folder_);
  if (!temporary_.empty()) {
    if (NameIsFile(folder, temporary_, static_cast<int>(file_))) ::unlinkat(folder, temporary_.c_str(), 0);
    signal_clean_up::Forget(InFolder(temporary_));
    temporary_.clear();
  }
  if (open_) ::close(static_cast<int>(file_));
  open_ = false;
  if (folder_ >= 0) ::close(folder);
  folder_ = -1;
}

void ReplacingFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(static_cast<int>(file_), bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) RaiseWriteFailure(wrote < 0 ? errno : 0);
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
}

void ReplacingFile::Commit() {
  const int fd = static_cast<int>(file_);
  const int folder = static_cast<int>(folder_);
  TakeOverAttributes(folder, name_, fd);
  // On the disk before it takes the result's name, so that a power cut never
  // leaves that name on an empty or partly written file.
  if (::fsync(fd) != 0) RaiseWriteFailure(errno);
  for (int attempt = 0; attempt < kNameAttempts && temporary_.empty(); ++attempt) {
    const std::string name = NewTemporaryName();
    signal_clean_up::Watch(InFolder(name));
    if (::linkat(AT_FDCWD, ThroughProc(fd).c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporary_ = name;
      break;
    }
    const int error = errno;
    signal_clean_up::Forget(InFolder(name));
    if (error != EEXIST) break;
  }
  if (temporary_.empty()) throw FileCreateError(path_);
  test_hooks::BeforeRename(InFolder(temporary_));
  if (::renameat(folder, temporary_.c_str(), folder, name_.c_str()) != 0) throw FileCreateError(path_);
  signal_clean_up::Forget(InFolder(temporary_));
  temporary_.clear();
  // Another program that can write the folder could have put a file or a link
  // of its own in the temporary file's place before the rename: then the
  // table is not where it belongs, and the run says so.
  if (!NameIsFile(folder, name_, fd)) throw FileCreateError(path_);
  // The rename itself on the disk. A file system that cannot flush a folder
  // says EINVAL; there the rename is as durable as it can be made.
  if (::fsync(folder) != 0 && errno != EINVAL) RaiseWriteFailure(errno);
  Discard();
}

#endif

}  // namespace kelvaro

#include "platform/private_workspace.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string_view>
#include <system_error>

#include "convert/file_path.h"
#include "platform/signal_clean_up.h"
#include "platform/test_hooks.h"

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

constexpr std::string_view kWorkFiles[] = {kTableFile, kPrefixedFile, kReversedFile, kCsvTableFile};

// Work folders are named "kelvaro-" and letters or digits. A window holds a
// lock on its own for as long as it runs (see CreateLockedFolder); one whose
// lock nobody holds is a dead window's. A folder made by an older version
// has no mark of the lock and is never taken for dead.
constexpr std::string_view kFolderPrefix = "kelvaro-";
constexpr int kFolderAttempts = 100;

bool IsWorkFolderName(std::string_view name) {
  if (name.size() <= kFolderPrefix.size() || !name.starts_with(kFolderPrefix)) return false;
  name.remove_prefix(kFolderPrefix.size());
  for (const char c : name) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

[[noreturn]] void RaiseCannotCreate(const fs::path& base, std::error_code error) {
  // The error names the temporary folder, where the fault lies.
  throw fs::filesystem_error("cannot create the work folder", base, error);
}

// A new folder that only the current user may enter, with its lock held (a
// file descriptor or, on Windows, a HANDLE) and the path by which its files
// are opened (Workspace::reached_through).
struct LockedFolder {
  fs::path path;
  fs::path reached_through;
  std::intptr_t lock;
  std::intptr_t folder;  // on Windows the folder's own handle; unused elsewhere
};

#ifdef _WIN32

// On Windows the lock is a file in the folder, made and opened in one step
// with a handle that refuses deletion; a folder without it is an older
// version's, or one whose window ended before it made the file.
constexpr const wchar_t kLockFile[] = L"kelvaro.lock";

// Removes the regular files in `folder`, never a link's target, and then the
// folder if that left it empty.
void RemoveFilesAndFolder(const fs::path& folder) {
  std::error_code error;
  for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator(); it.increment(error)) {
    std::error_code ignored;
    if (fs::symlink_status(it->path(), ignored).type() == fs::file_type::regular) fs::remove(it->path(), ignored);
  }
  fs::remove(folder, error);
}

// A live window's lock file refuses deletion (its handle does not share it),
// so only the folders of windows that ended without their clean-up go.
void RemoveDeadWorkFolders(const fs::path& base) {
  std::error_code error;
  for (auto it = fs::directory_iterator(base, error); !error && it != fs::directory_iterator(); it.increment(error)) {
    std::error_code ignored;
    if (!IsWorkFolderName(Utf8Of(it->path().filename())) ||
        fs::symlink_status(it->path(), ignored).type() != fs::file_type::directory) {
      continue;
    }
    if (DeleteFileW((it->path() / kLockFile).c_str())) RemoveFilesAndFolder(it->path());
  }
}

LockedFolder CreateLockedFolder(const fs::path& base) {
  // The user's own temporary folder, which other users cannot enter.
  std::random_device seed;
  for (int attempt = 0; attempt < kFolderAttempts; ++attempt) {
    const fs::path folder = base / (std::string(kFolderPrefix) + std::to_string(seed()));
    std::error_code error;
    if (!fs::create_directory(folder, error)) {
      if (error) RaiseCannotCreate(base, error);
      continue;
    }
    // Held open without sharing deletion, so that nobody renames or removes
    // it while the window works in it.
    const HANDLE held = CreateFileW(folder.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // Made and locked in one step: shared with readers only.
    const HANDLE lock = CreateFileW((folder / kLockFile).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held != INVALID_HANDLE_VALUE && lock != INVALID_HANDLE_VALUE) {
      return {folder, folder, reinterpret_cast<std::intptr_t>(lock), reinterpret_cast<std::intptr_t>(held)};
    }
    if (lock != INVALID_HANDLE_VALUE) CloseHandle(lock);
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    RemoveFilesAndFolder(folder);
  }
  RaiseCannotCreate(base, std::make_error_code(std::errc::file_exists));
}

void RemoveLockedFolder(const LockedFolder& folder) {
  // The handles first: an open file, or a folder held open, cannot be removed.
  CloseHandle(reinterpret_cast<HANDLE>(folder.lock));
  CloseHandle(reinterpret_cast<HANDLE>(folder.folder));
  RemoveFilesAndFolder(folder.path);
}

#else

// On POSIX systems the lock is a flock on the folder itself, and the folder
// is made with the sticky bit, which marks it as a folder that has one: set
// by mkdir itself, so that no moment passes in which a new window's folder
// is unmarked. (On a folder only its owner may write, the bit changes
// nothing else.)
constexpr mode_t kWorkFolderRights = S_ISVTX | S_IRWXU;

// Exactly what CreateLockedFolder makes: the current user's folder with the
// work folder's rights and no others. A shared folder of the same name (an
// exchange folder of mode 1777) is not one.
bool IsOwnWorkFolder(const struct stat& folder) {
  return S_ISDIR(folder.st_mode) && (folder.st_mode & 07777) == kWorkFolderRights && folder.st_uid == ::geteuid();
}

// Removes the current user's regular files from the open folder `folder`,
// never following a link; anything else stays, and with it the folder.
void RemoveOwnFiles(int folder) {
  const uid_t user = ::geteuid();
  ForEachEntry(folder, [folder, user](const char* entry) {
    struct stat file {};
    if (::fstatat(folder, entry, &file, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(file.st_mode) && file.st_uid == user) {
      ::unlinkat(folder, entry, 0);
    }
  });
}

// Removes the folder `name` of `base` when that name still names the folder
// `held` (one renamed meanwhile stays, under its new name), and only if empty.
void RemoveFolderIfSame(int base, const char* name, const struct stat& held) {
  struct stat named {};
  if (::fstatat(base, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
      named.st_ino == held.st_ino) {
    ::unlinkat(base, name, AT_REMOVEDIR);
  }
}

// Removes the work folder `name` of `base` (a descriptor of it) when it is
// the current user's, made as a window makes it, and no live run holds its
// lock. The lock is kept until the folder is gone, so that a window that made
// it a moment ago and has yet to lock it finds it removed and makes another.
void RemoveIfDead(int base, const char* name) {
  const int folder = ::openat(base, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return;
  struct stat opened {};
  if (::fstat(folder, &opened) == 0 && IsOwnWorkFolder(opened) && LockIfDead(folder)) {
    RemoveOwnFiles(folder);
    RemoveFolderIfSame(base, name, opened);
  }
  ::close(folder);
}

void RemoveDeadWorkFolders(const fs::path& base_path) {
  const int base = ::open(base_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (base < 0) return;
  ForEachEntry(base, [base](const char* name) {
    if (IsWorkFolderName(name)) RemoveIfDead(base, name);
  });
  ::close(base);
}

std::string RandomFolderName() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::string name(kFolderPrefix);
  for (int i = 0; i < 6; ++i) name += kLetters[seed() % (sizeof kLetters - 1)];
  return name;
}

// The path to the folder through the descriptor `fd` that holds it (Linux's
// /proc/self/fd), where the system has one that reaches the same folder:
// files opened by it stay in that folder whatever becomes of its name (in a
// temporary folder others may write without the sticky bit, another user
// could rename it and put a link to a folder of theirs in its place).
// Elsewhere the folder's own path.
fs::path ReachedThrough(int fd, const fs::path& folder) {
  const std::string through = "/proc/self/fd/" + std::to_string(fd);
  struct stat by_path {};
  struct stat held {};
  if (::stat(through.c_str(), &by_path) == 0 && ::fstat(fd, &held) == 0 && by_path.st_dev == held.st_dev &&
      by_path.st_ino == held.st_ino) {
    return through;
  }
  return folder;
}

LockedFolder CreateLockedFolder(const fs::path& base_path) {
  const int base = ::open(base_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (base < 0) RaiseCannotCreate(base_path, std::error_code(errno, std::generic_category()));
  for (int attempt = 0; attempt < kFolderAttempts; ++attempt) {
    const std::string name = RandomFolderName();
    if (::mkdirat(base, name.c_str(), kWorkFolderRights) != 0) {
      if (errno == EEXIST) continue;
      const int error = errno;
      ::close(base);
      RaiseCannotCreate(base_path, std::error_code(error, std::generic_category()));
    }
    const int lock = ::openat(base, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat opened {};
    // Another name may stand there by now: only the folder just made, as made, is taken.
    if (lock >= 0 && ::fstat(lock, &opened) == 0 && IsOwnWorkFolder(opened) && LockAsLive(lock)) {
      ::close(base);
      const fs::path folder = base_path / name;
      test_hooks::AfterWorkFolderMade(Utf8Of(folder));
      return {folder, ReachedThrough(lock, folder), lock, -1};
    }
    // Taken for dead by a window starting at the same moment, which removes it.
    if (lock >= 0) ::close(lock);
  }
  ::close(base);
  RaiseCannotCreate(base_path, std::make_error_code(std::errc::resource_unavailable_try_again));
}

// Empties the folder through its descriptor, then removes it by its name if
// that still names it; the lock goes last.
void RemoveLockedFolder(const LockedFolder& folder) {
  const int held = static_cast<int>(folder.lock);
  RemoveOwnFiles(held);
  struct stat opened {};
  const int base = ::open(folder.path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (base >= 0 && ::fstat(held, &opened) == 0) RemoveFolderIfSame(base, folder.path.filename().c_str(), opened);
  if (base >= 0) ::close(base);
  ::close(held);
}

#endif

// A workspace whose folder it made, locked as a live window's, and removes.
class PrivateWorkspace : public Workspace {
 public:
  explicit PrivateWorkspace(const LockedFolder& folder)
      : Workspace(folder.path, folder.reached_through), folder_(folder) {
    signal_clean_up::Watch(Utf8Of(this->folder()), true);
    for (const std::string_view name : kWorkFiles) signal_clean_up::Watch(PathOf(name));
  }

  ~PrivateWorkspace() override {
    RemoveLockedFolder(folder_);
    for (const std::string_view name : kWorkFiles) signal_clean_up::Forget(PathOf(name));
    signal_clean_up::Forget(Utf8Of(folder()));
  }

 private:
  LockedFolder folder_;
};

}  // namespace

fs::path TemporaryFolder() {
#ifdef _WIN32
  // As the system names it (TMP, TEMP, ...), also when it does not exist:
  // creating the work folder then names it in its error.
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) return fs::temp_directory_path();
  fs::path path(std::wstring(folder, length));
  if (!path.has_filename() && path != path.root_path()) path = path.parent_path();  // no closing separator
  return path;
#else
  const char* tmpdir = std::getenv("TMPDIR");
  return tmpdir != nullptr && *tmpdir != '\0' ? FilePath(tmpdir) : fs::path("/tmp");
#endif
}

std::vector<std::string> TemporaryFolderVariables() {
#ifdef _WIN32
  return {"TMP", "TEMP"};
#else
  return {"TMPDIR"};
#endif
}

void RemoveDeadWorkFolders() { RemoveDeadWorkFolders(TemporaryFolder()); }

std::unique_ptr<Workspace> CreatePrivateWorkspace() {
  const fs::path base = TemporaryFolder();
  RemoveDeadWorkFolders(base);
  return std::make_unique<PrivateWorkspace>(CreateLockedFolder(base));
}

}  // namespace kelvaro

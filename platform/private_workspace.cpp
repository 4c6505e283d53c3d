#include "platform/private_workspace.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "convert/file_path.h"
#include "platform/signal_clean_up.h"

#ifdef _WIN32
#include <windows.h>

#include <random>
#else
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>  // mkdtemp
#include <sys/stat.h>
#include <unistd.h>

#include "platform/run_lock.h"
#endif

namespace kelvaro {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kWorkFiles[] = {kTableFile, kPrefixedFile, kReversedFile, kCsvTableFile};

// Work folders are named "kelvaro-" and letters or digits. The window holds
// the lock file in its own for as long as it runs; a folder without one is
// an older version's, or one being made, and is never taken for dead.
constexpr std::string_view kFolderPrefix = "kelvaro-";
constexpr const char kLockFile[] = "kelvaro.lock";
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

// A new folder that only the current user may enter, with its lock file made
// and held; the lock is a file descriptor or, on Windows, a HANDLE.
struct LockedFolder {
  fs::path path;
  std::intptr_t lock;
};

#ifdef _WIN32

// A live window's lock file refuses deletion (its handle does not share it),
// so only the folders of windows that ended without their clean-up go.
void RemoveDeadWorkFolders(const fs::path& base) {
  std::error_code error;
  for (auto it = fs::directory_iterator(base, error); !error && it != fs::directory_iterator(); it.increment(error)) {
    std::error_code ignored;
    if (!IsWorkFolderName(Utf8Of(it->path().filename())) || !it->is_directory(ignored) || it->is_symlink(ignored)) {
      continue;
    }
    if (DeleteFileW((it->path() / kLockFile).c_str())) fs::remove_all(it->path(), ignored);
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
    // Made and locked in one step: shared with readers only.
    const HANDLE lock = CreateFileW((folder / kLockFile).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (lock != INVALID_HANDLE_VALUE) return {folder, reinterpret_cast<std::intptr_t>(lock)};
    fs::remove_all(folder, error);
  }
  RaiseCannotCreate(base, std::make_error_code(std::errc::file_exists));
}

void ReleaseLock(std::intptr_t lock) { CloseHandle(reinterpret_cast<HANDLE>(lock)); }

#else

// Removes the work folder `name` of `base` (a descriptor of it) when it is
// the current user's and no live window holds its lock file. The lock is kept
// until the folder is gone.
void RemoveIfDead(int base, const char* name) {
  const int folder = ::openat(base, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return;
  struct stat opened {};
  const int lock = ::fstat(folder, &opened) == 0 && opened.st_uid == ::geteuid()
                       ? ::openat(folder, kLockFile, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
                       : -1;
  if (lock >= 0 && LockIfDead(lock)) {
    // Only the work files and the lock lie in it; its name goes last.
    const int listing = ::dup(folder);
    if (DIR* const entries = listing >= 0 ? ::fdopendir(listing) : nullptr) {
      while (const dirent* entry = ::readdir(entries)) ::unlinkat(folder, entry->d_name, 0);
      ::closedir(entries);
    } else if (listing >= 0) {
      ::close(listing);
    }
    ::unlinkat(base, name, AT_REMOVEDIR);
  }
  if (lock >= 0) ::close(lock);
  ::close(folder);
}

void RemoveDeadWorkFolders(const fs::path& base_path) {
  const int base = ::open(base_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (base < 0) return;
  const int listing = ::dup(base);
  DIR* const entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
  if (entries != nullptr) {
    while (const dirent* entry = ::readdir(entries)) {
      if (IsWorkFolderName(entry->d_name)) RemoveIfDead(base, entry->d_name);
    }
    ::closedir(entries);
  } else if (listing >= 0) {
    ::close(listing);
  }
  ::close(base);
}

LockedFolder CreateLockedFolder(const fs::path& base) {
  for (int attempt = 0; attempt < kFolderAttempts; ++attempt) {
    std::string pattern = Utf8Of(base / (std::string(kFolderPrefix) + "XXXXXX"));
    if (::mkdtemp(pattern.data()) == nullptr) RaiseCannotCreate(base, std::error_code(errno, std::generic_category()));
    const fs::path folder = FilePath(pattern);  // mkdtemp creates it with rights 0700
    const int lock = ::open((folder / kLockFile).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock < 0) {
      const int error = errno;
      ::rmdir(folder.c_str());
      RaiseCannotCreate(base, std::error_code(error, std::generic_category()));
    }
    if (LockAsLive(lock)) return {folder, lock};
    // Taken for dead by a window starting at the same moment, which removes it.
    ::close(lock);
  }
  RaiseCannotCreate(base, std::make_error_code(std::errc::resource_unavailable_try_again));
}

void ReleaseLock(std::intptr_t lock) { ::close(static_cast<int>(lock)); }

#endif

// A workspace whose folder it made, locked as a live window's, and removes.
class PrivateWorkspace : public Workspace {
 public:
  explicit PrivateWorkspace(const LockedFolder& folder) : Workspace(folder.path), lock_(folder.lock) {
    signal_clean_up::Watch(Utf8Of(this->folder()), true);
    signal_clean_up::Watch(Utf8Of(this->folder() / kLockFile));
    for (const std::string_view name : kWorkFiles) signal_clean_up::Watch(PathOf(name));
  }

  ~PrivateWorkspace() override {
    std::error_code ignored;
    fs::remove_all(folder(), ignored);
    ReleaseLock(lock_);
    for (const std::string_view name : kWorkFiles) signal_clean_up::Forget(PathOf(name));
    signal_clean_up::Forget(Utf8Of(folder() / kLockFile));
    signal_clean_up::Forget(Utf8Of(folder()));
  }

 private:
  std::intptr_t lock_;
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

std::unique_ptr<Workspace> CreatePrivateWorkspace() {
  const fs::path base = TemporaryFolder();
  RemoveDeadWorkFolders(base);
  return std::make_unique<PrivateWorkspace>(CreateLockedFolder(base));
}

}  // namespace kelvaro

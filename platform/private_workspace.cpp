#include "platform/private_workspace.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string_view>
#include <system_error>

#include "convert/file_path.h"
#include "platform/signal_clean_up.h"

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

// A new folder that only the current user may enter, with its lock held: a
// file descriptor or, on Windows, a HANDLE.
struct LockedFolder {
  fs::path path;
  std::intptr_t lock;
};

#ifdef _WIN32

// On Windows the lock is a file in the folder, made and opened in one step
// with a handle that refuses deletion; a folder without it is an older
// version's, or one whose window ended before it made the file.
constexpr const wchar_t kLockFile[] = L"kelvaro.lock";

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

// On POSIX systems the lock is a flock on the folder itself, and the folder
// is made with the sticky bit, which marks it as a folder that has one: set
// by mkdir itself, so that no moment passes in which a new window's folder
// is unmarked. (On a folder only its owner may write, the bit changes
// nothing else.)
constexpr mode_t kWorkFolderRights = S_ISVTX | S_IRWXU;

bool IsLockedKind(const struct stat& folder) {
  return S_ISDIR(folder.st_mode) && (folder.st_mode & S_ISVTX) != 0 && folder.st_uid == ::geteuid();
}

// Removes the work folder `name` of `base` (a descriptor of it) when it is
// the current user's, marked, and no live window holds its lock. The lock is
// kept until the folder is gone, so that a window that made it a moment ago
// and has yet to lock it finds it removed and makes another.
void RemoveIfDead(int base, const char* name) {
  const int folder = ::openat(base, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return;
  struct stat opened {};
  if (::fstat(folder, &opened) == 0 && IsLockedKind(opened) && LockIfDead(folder)) {
    // Only the work files lie in it.
    ForEachEntry(folder, [folder](const char* entry) { ::unlinkat(folder, entry, 0); });
    ::unlinkat(base, name, AT_REMOVEDIR);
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

LockedFolder CreateLockedFolder(const fs::path& base) {
  for (int attempt = 0; attempt < kFolderAttempts; ++attempt) {
    const fs::path folder = base / RandomFolderName();
    if (::mkdir(folder.c_str(), kWorkFolderRights) != 0) {
      if (errno == EEXIST) continue;
      RaiseCannotCreate(base, std::error_code(errno, std::generic_category()));
    }
    const int lock = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (lock >= 0 && LockAsLive(lock)) return {folder, lock};
    // Taken for dead by a window starting at the same moment, which removes it.
    if (lock >= 0) ::close(lock);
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
    for (const std::string_view name : kWorkFiles) signal_clean_up::Watch(PathOf(name));
  }

  ~PrivateWorkspace() override {
    // The lock first: on Windows an open file cannot be removed.
    ReleaseLock(lock_);
    std::error_code ignored;
    fs::remove_all(folder(), ignored);
    for (const std::string_view name : kWorkFiles) signal_clean_up::Forget(PathOf(name));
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

std::vector<std::string> TemporaryFolderVariables() {
#ifdef _WIN32
  return {"TMP", "TEMP"};
#else
  return {"TMPDIR"};
#endif
}

std::unique_ptr<Workspace> CreatePrivateWorkspace() {
  const fs::path base = TemporaryFolder();
  RemoveDeadWorkFolders(base);
  return std::make_unique<PrivateWorkspace>(CreateLockedFolder(base));
}

}  // namespace kelvaro

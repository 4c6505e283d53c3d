/*
 * Gives tests real files and folders to work on: scratch folders, whole-file reads and writes, and
 * paths that can be locked against writing and unlocked again. On Linux the lock has two layers,
 * the permission bits and, for root, the immutable attribute, so unlocking has to undo both.
 * TempDir's destructor unlocks its whole tree before deleting it, so a test may end with something
 * still read-only. Reading and writing throw on failure, while cleaning up passes over file system
 * errors.
 */
#include "tests/support/test_files.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "convert/file_path.h"

#ifdef _WIN32
#include <windows.h>
#endif
#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kelvaro::test {

namespace {

namespace fs = std::filesystem;

#ifdef __linux__
// Sets or clears the immutable attribute; false when the file system refuses.
bool SetImmutable(const std::string& path, bool immutable) {
  // A read-only descriptor is enough for these ioctls and also opens folders; O_NONBLOCK keeps the
  // open from waiting on a pipe that has no writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  int flags = 0;
  // The flags are read first so that only the immutable bit changes and the file's other
  // attributes survive.
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

bool IsRoot() { return ::geteuid() == 0; }
#else
bool SetImmutable(const std::string&, bool) { return false; }
bool IsRoot() { return false; }
#endif

// The root comes first, and each folder is unlocked before the iterator's next step goes into it.
void MakeTreeWritable(const fs::path& root) {
  std::error_code ignored;
  MakeWritable(root.string());
  // With an error code, a failed step turns the iterator into the end one, which ends the loop
  // without throwing into TempDir's destructor.
  for (auto it = fs::recursive_directory_iterator(root, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    MakeWritable(it->path().string());
  }
}

}  // namespace

TempDir::TempDir() {
  std::random_device seed;
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    const fs::path candidate = base / ("kelvaro-test-" + std::to_string(seed()));
    // create_directory gives false for a folder that already exists, so another run's folder is
    // never adopted and a new number is drawn; other errors throw at once.
    if (fs::create_directory(candidate)) path_ = candidate;
  }
  if (path_.empty()) throw std::runtime_error("cannot create a test folder");
}

std::string TempDir::operator/(std::string_view name) const { return Utf8Of(path_ / FilePath(name)); }

TempDir::~TempDir() {
  MakeTreeWritable(path_);
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void WriteFile(const std::string& path, std::string_view bytes) {
  // Binary mode keeps "\r\n" and other bytes as given on Windows too.
  std::ofstream out(FilePath(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(FilePath(path), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::vector<std::string> ListFolder(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator();
       it.increment(error)) {
    names.push_back(Utf8Of(it->path().filename()));
  }
  // A directory iterator promises no order, so sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

bool MakeReadOnly(const std::string& path) {
#ifdef _WIN32
  // Windows keeps no read-only folders, and a test's folder must stay removable.
  (void)path;
  return false;
#endif
  std::error_code error;
  const bool folder = fs::is_directory(FilePath(path), error);
  // A folder gets 0555 and a file 0444: without the execute bits, a folder's entries could not be
  // reached at all.
  const fs::perms read_only = folder ? fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec
                                     : fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(FilePath(path), read_only, fs::perm_options::replace, error);
  if (error) return false;
  return !IsRoot() || SetImmutable(path, true);
}

void MakeWritable(const std::string& path) {
  // The attribute goes first, since an immutable file refuses a change of its permissions.
  if (IsRoot()) SetImmutable(path, false);
  std::error_code error;
  const bool folder = fs::is_directory(FilePath(path), error);
  fs::permissions(FilePath(path), folder ? fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec
                               : fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                     fs::perms::others_read,
                  fs::perm_options::replace, error);
}

#ifdef _WIN32
HeldOpen::HeldOpen(const std::string& path)
    : handle_(CreateFileW(FilePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
  if (handle_ == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path);
}

void HeldOpen::Release() {
  if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  // Marks the handle as closed, so the destructor's call after an explicit Release does nothing.
  handle_ = INVALID_HANDLE_VALUE;
}
#endif

}  // namespace kelvaro::test

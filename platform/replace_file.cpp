#include "platform/replace_file.h"

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include "convert/file_path.h"
#include "convert/io_error.h"
#include "platform/signal_clean_up.h"

#if defined(__unix__) || defined(__APPLE__)
#include <sys/stat.h>
#include <unistd.h>
#define KELVARO_POSIX_OWNERS 1
#endif

namespace kelvaro {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void RaiseWriteFailure(int error_number) {
  throw IoError(error_number != 0 ? IoError::CodeFromErrno(error_number) : 101);
}

// Gives the temporary file the rights, owner and group of the regular file
// it replaces; a new file keeps what its folder gives new files.
void TakeOverAttributes(const std::string& replaced, const std::string& temporary) {
  std::error_code ignored;
  const fs::file_status status = fs::symlink_status(FilePath(replaced), ignored);
  if (status.type() != fs::file_type::regular) return;
#ifdef KELVARO_POSIX_OWNERS
  struct stat owner {};
  // Only root may give a file away; anyone may keep a group they belong to.
  if (::lstat(replaced.c_str(), &owner) == 0 && ::chown(temporary.c_str(), owner.st_uid, owner.st_gid) != 0) {
    (void)::chown(temporary.c_str(), static_cast<uid_t>(-1), owner.st_gid);
  }
#endif
  const fs::perms rights = status.permissions() & ~(fs::perms::set_uid | fs::perms::set_gid);
  fs::permissions(FilePath(temporary), rights, fs::perm_options::replace, ignored);
}

}  // namespace

ReplacingFile::ReplacingFile(std::string path) : path_(std::move(path)) {
  std::error_code ignored;
  const fs::file_status status = fs::symlink_status(FilePath(path_), ignored);
  const bool read_only = status.type() == fs::file_type::regular &&
                         (status.permissions() & fs::perms::owner_write) == fs::perms::none;
  if (path_.empty() || status.type() == fs::file_type::directory || read_only) throw FileCreateError(path_);

  // A short name of our own: the result's own name may already be as long as
  // the file system allows, and repeating it would make a result that fits
  // unsavable. In the result's own folder, so that the rename stays in one
  // file system and never goes through a link to another folder.
  const fs::path folder = FilePath(path_).parent_path();
  std::random_device seed;
  for (int attempt = 0; attempt < 10 && file_ == nullptr; ++attempt) {
    temporary_ = Utf8Of(folder / (".kelvaro-" + std::to_string(seed()) + ".tmp"));
    signal_clean_up::Watch(temporary_);
    file_ = std::fopen(temporary_.c_str(), "wbx");
    if (file_ == nullptr) signal_clean_up::Forget(temporary_);
    if (file_ == nullptr && errno != EEXIST) break;
  }
  if (file_ == nullptr) throw FileCreateError(path_);
  std::setvbuf(file_, nullptr, _IONBF, 0);
}

ReplacingFile::~ReplacingFile() { Discard(); }

void ReplacingFile::Discard() noexcept {
  if (temporary_.empty()) return;
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  std::remove(temporary_.c_str());
  signal_clean_up::Forget(temporary_);
  temporary_.clear();
}

void ReplacingFile::Write(std::string_view bytes) {
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) RaiseWriteFailure(errno);
}

void ReplacingFile::Commit() {
  errno = 0;
  std::FILE* const file = file_;
  file_ = nullptr;
  if (std::fclose(file) != 0) RaiseWriteFailure(errno);
  TakeOverAttributes(path_, temporary_);
  std::error_code error;
  fs::rename(FilePath(temporary_), FilePath(path_), error);
  if (error) throw FileCreateError(path_);
  signal_clean_up::Forget(temporary_);
  temporary_.clear();
}

void SavePaneText(std::string_view bytes, const std::string& path) {
  ReplacingFile file(path);
  file.Write(bytes);
  file.Commit();
}

}  // namespace kelvaro

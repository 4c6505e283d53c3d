#include "convert/workspace.h"

#include <cerrno>
#include <system_error>
#include <utility>

#include "convert/signal_clean_up.h"

#if defined(__unix__) || defined(__APPLE__)
#include <stdlib.h>  // mkdtemp
#else
#include <random>
#endif

namespace kelvaro {

namespace {

namespace fs = std::filesystem;

// Creates a new folder that only the current user may enter.
fs::path CreatePrivateFolder() {
  const fs::path base = fs::temp_directory_path();
#if defined(__unix__) || defined(__APPLE__)
  std::string pattern = (base / "kelvaro-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw fs::filesystem_error("cannot create the work folder", base, std::error_code(errno, std::generic_category()));
  }
  return pattern;  // mkdtemp creates it with rights 0700
#else
  std::random_device seed;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path folder = base / ("kelvaro-" + std::to_string(seed()));
    if (fs::create_directory(folder)) {
      fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
      return folder;
    }
  }
  throw fs::filesystem_error("cannot create the work folder", base, std::make_error_code(std::errc::file_exists));
#endif
}

}  // namespace

std::unique_ptr<Workspace> Workspace::CreatePrivate() {
  auto work = std::unique_ptr<Workspace>(new Workspace(CreatePrivateFolder(), true));
  signal_clean_up::WatchFolder(work->folder_.string());
  return work;
}

Workspace::Workspace(fs::path folder) : Workspace(std::move(folder), false) {}

Workspace::Workspace(fs::path folder, bool owned) : folder_(std::move(folder)), owned_(owned) {}

Workspace::~Workspace() {
  if (!owned_) return;
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
  signal_clean_up::Forget(folder_.string());
}

std::string Workspace::PathOf(std::string_view work_file) const {
  std::string path = (folder_ / work_file).string();
  if (owned_) signal_clean_up::NoteFile(folder_.string(), path);
  return path;
}

}  // namespace kelvaro

#include "platform/private_workspace.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "convert/file_path.h"
#include "platform/signal_clean_up.h"

#if defined(__unix__) || defined(__APPLE__)
#include <stdlib.h>  // mkdtemp
#else
#include <windows.h>

#include <random>
#endif

namespace kelvaro {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kWorkFiles[] = {kTableFile, kPrefixedFile, kReversedFile, kCsvTableFile};

// Creates a new folder that only the current user may enter.
fs::path CreatePrivateFolder() {
  const fs::path base = TemporaryFolder();
#if defined(__unix__) || defined(__APPLE__)
  std::string pattern = Utf8Of(base / "kelvaro-XXXXXX");
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw fs::filesystem_error("cannot create the work folder", base, std::error_code(errno, std::generic_category()));
  }
  return FilePath(pattern);  // mkdtemp creates it with rights 0700
#else
  // The user's own temporary folder, which other users cannot enter.
  std::random_device seed;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path folder = base / ("kelvaro-" + std::to_string(seed()));
    std::error_code error;
    if (fs::create_directory(folder, error)) return folder;
    // The error names the temporary folder, where the fault lies.
    if (error) throw fs::filesystem_error("cannot create the work folder", base, error);
  }
  throw fs::filesystem_error("cannot create the work folder", base, std::make_error_code(std::errc::file_exists));
#endif
}

// A workspace whose folder it made and removes.
class PrivateWorkspace : public Workspace {
 public:
  PrivateWorkspace() : Workspace(CreatePrivateFolder()) {
    signal_clean_up::Watch(Utf8Of(folder()), true);
    for (const std::string_view name : kWorkFiles) signal_clean_up::Watch(PathOf(name));
  }

  ~PrivateWorkspace() override {
    std::error_code ignored;
    fs::remove_all(folder(), ignored);
    for (const std::string_view name : kWorkFiles) signal_clean_up::Forget(PathOf(name));
    signal_clean_up::Forget(Utf8Of(folder()));
  }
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

std::unique_ptr<Workspace> CreatePrivateWorkspace() { return std::make_unique<PrivateWorkspace>(); }

}  // namespace kelvaro

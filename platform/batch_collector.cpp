#include "platform/batch_collector.h"

#ifdef _WIN32

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "convert/file_path.h"
#include "platform/private_workspace.h"
#include "platform/test_hooks.h"

namespace kelvaro {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPathsSuffix = ".paths";
constexpr std::string_view kPartSuffix = ".part";  // a file of paths still being written

// Holds the named mutex of one kind of batch for as long as it lives.
class BatchMutex {
 public:
  explicit BatchMutex(const std::string& kind)
      : handle_(CreateMutexW(nullptr, FALSE, FilePath("Local\\Kelvaro-batch-" + kind).c_str())) {
    // A holder that ended without releasing it (WAIT_ABANDONED) leaves it to us.
    if (handle_ != nullptr) WaitForSingleObject(handle_, INFINITE);
  }
  ~BatchMutex() {
    if (handle_ == nullptr) return;
    ReleaseMutex(handle_);
    CloseHandle(handle_);
  }
  BatchMutex(const BatchMutex&) = delete;
  BatchMutex& operator=(const BatchMutex&) = delete;

 private:
  HANDLE handle_;
};

// This process's file of paths, named so that the files sort as the
// processes started: the time, then the process.
fs::path OwnPathsFile(const fs::path& folder) {
  char name[64];
  std::snprintf(name, sizeof name, "%020llu-%010lu", static_cast<unsigned long long>(GetTickCount64()),
                static_cast<unsigned long>(GetCurrentProcessId()));
  return folder / (std::string(name) + std::string(kPathsSuffix));
}

// Writes `files` one a line under a name no gatherer reads, then gives it
// its name: a file of paths is seen only whole. False, with nothing left,
// when any of it could not be written.
bool HandOver(const fs::path& paths_file, const std::vector<std::string>& files) {
  fs::path partial = paths_file;
  partial.replace_extension(kPartSuffix);
  test_hooks::BeforeHandOver(Utf8Of(partial));
  bool written = false;
  {
    std::ofstream out(partial, std::ios::binary);
    for (const std::string& file : files) out << file << '\n';
    out.close();
    written = !out.fail();
  }
  std::error_code error;
  if (written) fs::rename(partial, paths_file, error);
  if (!written || error) {
    fs::remove(partial, error);
    return false;
  }
  return true;
}

// The files of `folder` whose names end in `suffix`, in the order the
// processes that wrote them started.
std::vector<fs::path> FilesEndingIn(const fs::path& folder, std::string_view suffix) {
  std::vector<fs::path> found;
  std::error_code error;
  for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator();
       it.increment(error)) {
    if (it->path().extension() == suffix) found.push_back(it->path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Whether a file of paths was left by a process that ended before anyone ran
// it (killed, or the system went down): its files were asked for long ago,
// and converting them now would surprise. Its name ends in that process's
// number; a process that handed files over lives until they are taken.
bool IsStale(const fs::path& paths_file) {
  const std::string name = paths_file.stem().string();
  const std::size_t dash = name.rfind('-');
  if (dash == std::string::npos) return true;
  const DWORD process_id = static_cast<DWORD>(std::strtoul(name.c_str() + dash + 1, nullptr, 10));
  const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, process_id);
  if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;  // no such process
  const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  CloseHandle(process);
  return ended;
}

// Reads the paths of `paths_file` into `files`, skipping what is there
// already; false when it could not be read whole.
bool ReadPaths(const fs::path& paths_file, std::vector<std::string>& files) {
  std::ifstream in(paths_file, std::ios::binary);
  if (!in) return false;
  std::vector<std::string> read;
  for (std::string line; std::getline(in, line);) read.push_back(line);
  if (in.bad()) return false;
  for (const std::string& line : read) {
    if (!line.empty() && std::find(files.begin(), files.end(), line) == files.end()) files.push_back(line);
  }
  return true;
}

// Takes every file of paths in `folder` into `files`; false when it took
// none. A file it cannot read stays, for its own process to run; the files
// of processes that ended before anyone ran them go, half-written ones too.
bool TakeAll(const fs::path& folder, std::vector<std::string>& files) {
  std::error_code ignored;
  for (const fs::path& partial : FilesEndingIn(folder, kPartSuffix)) {
    if (IsStale(partial)) fs::remove(partial, ignored);
  }
  bool took = false;
  for (const fs::path& paths_file : FilesEndingIn(folder, kPathsSuffix)) {
    if (IsStale(paths_file)) {
      fs::remove(paths_file, ignored);
    } else if (ReadPaths(paths_file, files) && fs::remove(paths_file, ignored)) {
      took = true;
    }
  }
  return took;
}

}  // namespace

void RunAsOneBatch(const std::string& kind, const std::vector<std::string>& files,
                   const std::function<void(const std::vector<std::string>&)>& run) {
  const fs::path folder = TemporaryFolder() / ("kelvaro_batch_" + kind);
  std::error_code error;
  fs::create_directories(folder, error);
  const fs::path own = OwnPathsFile(folder);
  if (!HandOver(own, files)) {
    // Nowhere to hand them over: this process converts its own files.
    run(files);
    return;
  }
  const BatchMutex batch(kind);
  // Another process took them, and its run has ended.
  if (!fs::exists(own, error)) return;
  std::vector<std::string> gathered;
  while (TakeAll(folder, gathered)) Sleep(kQuietMilliseconds);
  // Its own files are this process's to run whatever became of their list.
  for (const std::string& file : files) {
    if (!file.empty() && std::find(gathered.begin(), gathered.end(), file) == gathered.end()) {
      gathered.push_back(file);
    }
  }
  fs::remove(own, error);
  run(gathered);
}

}  // namespace kelvaro

#else

namespace kelvaro {

void RunAsOneBatch(const std::string&, const std::vector<std::string>& files,
                   const std::function<void(const std::vector<std::string>&)>& run) {
  run(files);
}

}  // namespace kelvaro

#endif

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

namespace kelvaro {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPathsSuffix = ".paths";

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
// its name: a file of paths is seen only whole.
void HandOver(const fs::path& paths_file, const std::vector<std::string>& files) {
  fs::path partial = paths_file;
  partial.replace_extension(".part");
  {
    std::ofstream out(partial, std::ios::binary);
    for (const std::string& file : files) out << file << '\n';
  }
  fs::rename(partial, paths_file);
}

std::vector<fs::path> PathsFiles(const fs::path& folder) {
  std::vector<fs::path> found;
  std::error_code error;
  for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator();
       it.increment(error)) {
    if (it->path().extension() == kPathsSuffix) found.push_back(it->path());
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

// Takes every file of paths in `folder` into `files`, skipping what is
// there already; false when there was none.
bool TakeAll(const fs::path& folder, std::vector<std::string>& files) {
  const std::vector<fs::path> found = PathsFiles(folder);
  for (const fs::path& paths_file : found) {
    if (IsStale(paths_file)) {
      std::error_code ignored;
      fs::remove(paths_file, ignored);
      continue;
    }
    std::ifstream in(paths_file, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && std::find(files.begin(), files.end(), line) == files.end()) files.push_back(line);
    }
    in.close();
    std::error_code ignored;
    fs::remove(paths_file, ignored);
  }
  return !found.empty();
}

}  // namespace

void RunAsOneBatch(const std::string& kind, const std::vector<std::string>& files,
                   const std::function<void(const std::vector<std::string>&)>& run) {
  const fs::path folder = TemporaryFolder() / ("kelvaro_batch_" + kind);
  std::error_code error;
  fs::create_directories(folder, error);
  const fs::path own = OwnPathsFile(folder);
  try {
    HandOver(own, files);
  } catch (const fs::filesystem_error&) {
    // Nowhere to hand them over: this process converts its own files.
    run(files);
    return;
  }
  const BatchMutex batch(kind);
  // Another process took them, and its run has ended.
  if (!fs::exists(own, error)) return;
  std::vector<std::string> gathered;
  while (TakeAll(folder, gathered)) Sleep(kQuietMilliseconds);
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

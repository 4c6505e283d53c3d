#include "tests/support/test_files.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <random>
#endif

namespace kelvaro::testing {

namespace {

#ifdef __linux__

// Sets or clears the immutable attribute; false when the file system refuses.
bool SetImmutable(const std::string& path, bool immutable) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

#endif

void MakeTreeWritable(const std::filesystem::path& root) {
  std::error_code ignored;
  MakeWritable(root.string());
  for (auto it = std::filesystem::recursive_directory_iterator(root, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    MakeWritable(it->path().string());
  }
}

}  // namespace

#ifdef __linux__
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kelvaro-test-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buffer.data();
}
#else
// Elsewhere (Windows): a random name; create_directory tells whether it was new.
TempDir::TempDir() {
  std::random_device seed;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    path_ = base / ("kelvaro-test-" + std::to_string(seed()));
    if (std::filesystem::create_directory(path_)) return;
  }
  throw std::runtime_error("cannot create a test folder in " + base.string());
}
#endif

TempDir::~TempDir() {
  MakeTreeWritable(path_);
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

#ifdef __linux__
bool MakeReadOnly(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  const mode_t read_only = S_ISDIR(info.st_mode) ? 0555 : 0444;
  if (::chmod(path.c_str(), read_only) != 0) return false;
  if (::geteuid() != 0) return true;
  return SetImmutable(path, true);
}

void MakeWritable(const std::string& path) {
  if (::geteuid() == 0) SetImmutable(path, false);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return;
  ::chmod(path.c_str(), S_ISDIR(info.st_mode) ? 0755 : 0644);
}
#else
// Windows keeps no rights a test could take from the user: a read-only folder
// still takes new files. The tests that need one skip.
bool MakeReadOnly(const std::string&) { return false; }
void MakeWritable(const std::string&) {}
#endif

}  // namespace kelvaro::testing

/*
 * Gives the fuzz checks a folder on disk and the few file operations they need in it. The folder
 * belongs to one static object, which the first call for the folder or for a path in it creates.
 * Failed writes are reported through Require, while failures to make or list a folder come as
 * filesystem_error.
 */
#include "fuzz/scratch_folder.h"

#include <stdlib.h>  // mkdtemp

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <random>
#endif

#include "fuzz/checks.h"

namespace kelvaro::fuzz {

namespace fs = std::filesystem;

namespace {

class Scratch {
 public:
#ifdef _WIN32
  // No mkdtemp: a random name, which create_directory tells was new.
  Scratch() {
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = fs::temp_directory_path() / ("kelvaro-fuzz-" + std::to_string(seed()));
      // False means the folder was already there, so another name is tried; other failures throw.
      if (fs::create_directory(path_)) return;
    }
    throw fs::filesystem_error("cannot create the scratch folder", path_, std::make_error_code(std::errc::file_exists));
  }
#else
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "kelvaro-fuzz-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's, so pattern holds the real path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw fs::filesystem_error("cannot create the scratch folder", pattern,
                                 std::error_code(errno, std::generic_category()));
    }
    path_ = pattern;
  }
#endif
  ~Scratch() {
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace

const fs::path& ScratchFolder() {
  static const Scratch scratch;
  return scratch.path();
}

std::string ScratchPath(std::string_view name) { return (ScratchFolder() / name).string(); }

void WriteScratchFile(const std::string& path, std::string_view bytes) {
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "wb"));
  Require(file != nullptr, "cannot create " + path);
  Require(std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size(), "cannot write " + path);
  // Buffered bytes may be written only here, so a full disk can first show now; release() keeps
  // Closer from closing the file twice.
  Require(std::fclose(file.release()) == 0, "cannot close " + path);
}

std::string NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
  return joined;
}

void EmptyFolder(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
}

}  // namespace kelvaro::fuzz

#include "fuzz/scratch_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>
#include <vector>

#include "fuzz/checks.h"
#include "tests/support/test_files.h"

namespace kelvaro::fuzz {

namespace fs = std::filesystem;

const fs::path& ScratchFolder() {
  static const test::TempDir scratch;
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
  Require(std::fclose(file.release()) == 0, "cannot close " + path);
}

std::string NamesIn(const fs::path& folder) {
  std::string joined;
  for (const std::string& name : test::ListFolder(folder)) joined += (joined.empty() ? "" : ", ") + name;
  return joined;
}

void EmptyFolder(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
}

}  // namespace kelvaro::fuzz

#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/test_files.h"

namespace kelvaro::test {

// Runs a bash script in `dir`; returns its exit status.
inline int RunScript(const TempDir& dir, const std::string& script) {
  WriteFile(dir / "run.sh", "cd '" + dir.path().string() + "'\n" + script);
  const int raw = std::system(("bash '" + (dir / "run.sh") + "'").c_str());
  std::filesystem::remove(dir / "run.sh");
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The shell words that run kelvaro-convert with `arguments`.
inline std::string Convert(const std::string& arguments) { return "'" KELVARO_CONVERT "' " + arguments; }

}  // namespace kelvaro::test

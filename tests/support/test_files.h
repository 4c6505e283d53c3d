#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "convert/source_refusal.h"

namespace kelvaro::test {

// A fresh folder for one test, removed with everything in it afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of `name` in the folder, as UTF-8 text.
  std::string operator/(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);

// The names of the entries of `folder`, sorted; none when it cannot be read.
std::vector<std::string> ListFolder(const std::filesystem::path& folder);

// Makes a file or folder unwritable, for root as well on Linux (through the
// immutable attribute, since root ignores permission bits). Returns false
// where the file system cannot do that, and on Windows, which keeps no
// read-only folders; the caller then skips its test.
bool MakeReadOnly(const std::string& path);
// Undoes MakeReadOnly, so that the folder can be cleaned up.
void MakeWritable(const std::string& path);

#ifdef _WIN32
// Holds `path` open as a spreadsheet holds the file it shows: for reading and
// writing, shared with readers only, so that others may read it but not
// write, replace or delete it. Released by Release or with the object.
class HeldOpen {
 public:
  explicit HeldOpen(const std::string& path);
  ~HeldOpen() { Release(); }
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;

  void Release();

 private:
  void* handle_;
};
#endif

// The error codes the step tests' tables give a source refused as a whole,
// beside IoError's codes: RefusalCode(error).
inline constexpr int kNotTextCode = -1;
inline constexpr int kNoRecordsCode = -2;
inline int RefusalCode(const SourceRefusal& error) {
  return dynamic_cast<const NotTextError*>(&error) != nullptr ? kNotTextCode : kNoRecordsCode;
}

}  // namespace kelvaro::test

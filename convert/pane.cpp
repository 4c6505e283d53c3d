/*
 * Moves a pane's text between its storage and files. A FilePane has text at backing_path_ only
 * while empty_ is false; loading first clears the old text, and writing streams the file through
 * ForEachPiece. Work files are shared by hard link where that succeeds and copied otherwise.
 */
#include "convert/pane.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "convert/io_error.h"

namespace kelvaro {

namespace {

namespace fs = std::filesystem;

// Large enough that reading a big pane takes few system calls.
constexpr std::size_t kChunk = 256 * 1024;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

void MemoryPane::WriteTo(const std::string& path) const {
  WriteFileInPlace(path, [&](std::FILE* out) { return WriteAll(out, text_); });
}

FilePane::~FilePane() { Clear(); }

void FilePane::Clear() {
  if (!empty_) std::remove(backing_path_.c_str());
  empty_ = true;
}

void FilePane::LoadFrom(const std::string& path) {
  Clear();
  CopyWithCrLfLineBreaks(path, backing_path_);
  // Set only after the copy returns, so that a copy that throws leaves the pane empty.
  empty_ = false;
}

void FilePane::LoadFromWorkFile(const std::string& path, bool crlf_line_breaks_only) {
  Clear();
  if (crlf_line_breaks_only) {
    std::error_code error;
    fs::create_hard_link(path, backing_path_, error);
    if (!error) {
      empty_ = false;
      return;
    }
  }
  // Also reached when the link fails, as it does across file systems.
  LoadFrom(path);
}

bool FilePane::ForEachPiece(const std::function<bool(std::string_view)>& use) const {
  if (empty_) return true;
  const std::unique_ptr<std::FILE, FileCloser> in(std::fopen(backing_path_.c_str(), "rb"));
  if (!in) return false;
  std::string chunk(kChunk, '\0');
  for (;;) {
    const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), in.get());
    // fread gives 0 at the end and on an error alike; ferror tells them apart.
    if (got == 0) return !std::ferror(in.get());
    if (!use(std::string_view(chunk.data(), got))) return false;
  }
}

void FilePane::WriteTo(const std::string& path) const {
  std::error_code error;
  // Opening a second name of the backing file for writing would truncate the text about to be
  // read.
  if (!empty_ && fs::equivalent(path, backing_path_, error)) return;
  WriteFileInPlace(path, [&](std::FILE* out) {
    return ForEachPiece([out](std::string_view piece) { return WriteAll(out, piece); });
  });
}

bool FilePane::HasStorageOfItsOwn() const {
  std::error_code error;
  // A count of 2 means that another name, such as an earlier work file's, still shares the bytes.
  return !empty_ && fs::is_regular_file(backing_path_, error) && fs::hard_link_count(backing_path_, error) == 1;
}

void FilePane::WriteToWorkFile(const std::string& path) const {
  std::error_code error;
  if (!empty_ && fs::equivalent(path, backing_path_, error)) return;
  if (HasStorageOfItsOwn()) {
    // An earlier work file of that name goes; a folder is left to WriteTo to refuse.
    if (!fs::is_directory(path, error)) {
      // create_hard_link fails on a name that exists, so the old one goes first.
      fs::remove(path, error);
      fs::create_hard_link(backing_path_, path, error);
      if (!error) return;
    }
  }
  WriteTo(path);
}

void FilePane::SaveTo(const std::string& path) const {
  WriteFileReplacing(path, [&](std::FILE* out) {
    return ForEachPiece([out](std::string_view piece) { return WriteAll(out, piece); });
  });
}

}  // namespace kelvaro

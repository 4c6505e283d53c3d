#include "convert/pane.h"

#include <cstdio>
#include <memory>

#include "convert/io_error.h"

namespace kelvaro {

namespace {

bool WriteAll(std::FILE* out, std::string_view bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
}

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
  empty_ = false;
}

bool FilePane::ForEachPiece(const std::function<bool(std::string_view)>& use) const {
  if (empty_) return true;
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  const std::unique_ptr<std::FILE, Closer> in(std::fopen(backing_path_.c_str(), "rb"));
  if (!in) return false;
  std::string chunk(1 << 16, '\0');
  for (;;) {
    const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), in.get());
    if (got == 0) return !std::ferror(in.get());
    if (!use(std::string_view(chunk.data(), got))) return false;
  }
}

void FilePane::WriteTo(const std::string& path) const {
  WriteFileInPlace(path, [&](std::FILE* out) {
    return ForEachPiece([out](std::string_view piece) { return WriteAll(out, piece); });
  });
}

void FilePane::SaveTo(const std::string& path) const {
  WriteFileReplacing(path, [&](std::FILE* out) {
    return ForEachPiece([out](std::string_view piece) { return WriteAll(out, piece); });
  });
}

}  // namespace kelvaro

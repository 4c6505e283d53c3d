#include "convert/pane_text.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "convert/io_error.h"

namespace kelvaro {

namespace {

constexpr std::size_t kChunk = 1 << 16;

// Closes a C file on every path out of a function.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

UniqueFile OpenForReading(const std::string& path) {
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) return nullptr;
  return UniqueFile(std::fopen(path.c_str(), "rb"));
}

// Appends `chunk` to `out` with CR LF line breaks. `pending_cr` carries a CR
// that ended the previous chunk, whose LF may open this one.
void AppendWithCrLf(std::string& out, std::string_view chunk, bool& pending_cr) {
  for (const char c : chunk) {
    if (pending_cr) {
      pending_cr = false;
      out += "\r\n";
      if (c == '\n') continue;
    }
    if (c == '\r') {
      pending_cr = true;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out.push_back(c);
    }
  }
}

}  // namespace

std::string PathToSystem(std::string_view utf8_path) { return std::string(utf8_path); }

PaneText WithCrLfLineBreaks(std::string_view bytes) {
  PaneText out;
  out.reserve(bytes.size() + bytes.size() / 32);
  bool pending_cr = false;
  AppendWithCrLf(out, bytes, pending_cr);
  if (pending_cr) out += "\r\n";
  return out;
}

PaneText LoadPaneText(const std::string& path) {
  const UniqueFile file = OpenForReading(path);
  if (!file) throw FileOpenError(path);
  PaneText out;
  std::error_code ignored;
  const auto size = std::filesystem::file_size(path, ignored);
  if (!ignored) out.reserve(size + size / 32);
  std::string chunk(kChunk, '\0');
  bool pending_cr = false;
  for (;;) {
    const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file.get());
    if (got == 0) {
      if (std::ferror(file.get())) throw FileOpenError(path);
      break;
    }
    AppendWithCrLf(out, std::string_view(chunk.data(), got), pending_cr);
  }
  if (pending_cr) out += "\r\n";
  return out;
}

std::string ReadSourceLine(const std::string& path, std::size_t number) {
  const UniqueFile file = OpenForReading(path);
  if (!file || number == 0) return {};
  std::string line;
  std::size_t current = 1;
  bool after_cr = false;
  for (int c; (c = std::fgetc(file.get())) != EOF;) {
    if (after_cr && c == '\n') {
      after_cr = false;
      continue;
    }
    after_cr = c == '\r';
    if (c == '\r' || c == '\n') {
      if (current == number) return line;
      ++current;
      continue;
    }
    if (current == number) line.push_back(static_cast<char>(c));
  }
  return current == number ? line : std::string();
}

void SavePaneText(std::string_view bytes, const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (path.empty() || fs::is_directory(path, error)) throw FileCreateError(path);
  // Through a link, the file it names is the one replaced.
  const fs::path target = fs::is_symlink(path, error) ? fs::canonical(path, error) : fs::path(path);
  if (error) throw FileCreateError(path);
  // A name of our own beside the target, so that the rename stays in one file system.
  std::random_device seed;
  const fs::path temporary =
      target.parent_path() / ("." + target.filename().string() + ".kelvaro-" + std::to_string(seed()) + ".tmp");

  std::FILE* raw = std::fopen(temporary.c_str(), "wbx");
  if (raw == nullptr) throw FileCreateError(path);
  UniqueFile file(raw);
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  written = std::fflush(file.get()) == 0 && written;
  written = std::fclose(file.release()) == 0 && written;
  // An existing read-only result stays as it is, as it would if written in place.
  if (written && fs::exists(target, error)) {
    const fs::perms existing = fs::status(target, error).permissions();
    written = (existing & fs::perms::owner_write) != fs::perms::none;
    if (written) fs::permissions(temporary, existing, error);  // the result keeps its rights
  }
  if (written) {
    fs::rename(temporary, target, error);
    written = !error;
  }
  if (!written) {
    fs::remove(temporary, error);
    throw FileCreateError(path);
  }
}

}  // namespace kelvaro

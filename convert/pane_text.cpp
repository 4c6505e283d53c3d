#include "convert/pane_text.h"

#include <filesystem>
#include <memory>
#include <random>
#include <system_error>

#include "convert/byte_scan.h"
#include "convert/io_error.h"

namespace kelvaro {

namespace {

namespace fs = std::filesystem;

// Large enough that reading a big file takes few system calls.
constexpr std::size_t kChunk = 256 * 1024;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

UniqueFile OpenForReading(const std::string& path) {
  std::error_code ignored;
  if (fs::is_directory(path, ignored)) return nullptr;
  return UniqueFile(std::fopen(path.c_str(), "rb"));
}

// Makes line breaks CR LF chunk by chunk. A CR that ends one chunk may be
// followed by the LF that opens the next, so it waits in `pending_cr_`.
// Bytes between breaks that need rewriting are copied as whole runs, so a
// text that already has CR LF breaks is copied a chunk at a time.
class CrLfNormalizer {
 public:
  void Append(std::string& out, std::string_view chunk) {
    const char* p = chunk.data();
    const char* const end = p + chunk.size();
    if (pending_cr_ && p != end) {
      pending_cr_ = false;
      out += "\r\n";
      if (*p == '\n') ++p;
    }
    const char* run = p;  // the start of the bytes that pass unchanged
    for (;;) {
      p = FindControlByteOf(p, end, '\r', '\n', '\n');
      if (p == end) break;
      if (*p == '\r' && p + 1 == end) {
        out.append(run, p);
        pending_cr_ = true;
        return;
      }
      if (*p == '\r' && p[1] == '\n') {
        p += 2;
        continue;
      }
      out.append(run, p);
      out += "\r\n";
      run = ++p;
    }
    out.append(run, end);
  }
  void Finish(std::string& out) {
    if (pending_cr_) out += "\r\n";
    pending_cr_ = false;
  }

 private:
  bool pending_cr_ = false;
};

// Reads the whole file chunk by chunk; false when reading fails.
bool ForEachChunk(std::FILE* file, const std::function<bool(std::string_view)>& use) {
  std::string chunk(kChunk, '\0');
  for (;;) {
    const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file);
    if (got == 0) return !std::ferror(file);
    if (!use(std::string_view(chunk.data(), got))) return false;
  }
}

}  // namespace

bool WriteAll(std::FILE* file, std::string_view bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

std::string PathToSystem(std::string_view utf8_path) { return std::string(utf8_path); }

PaneText WithCrLfLineBreaks(std::string_view bytes) {
  PaneText out;
  out.reserve(bytes.size() + bytes.size() / 32);
  CrLfNormalizer normalizer;
  normalizer.Append(out, bytes);
  normalizer.Finish(out);
  return out;
}

PaneText ReadWholeFile(const std::string& path) {
  const UniqueFile file = OpenForReading(path);
  if (!file) throw FileOpenError(path);
  PaneText bytes;
  // Straight into the text, as many bytes as the file holds; then on to the
  // end, for a file that grew meanwhile or tells no size.
  std::error_code size_error;
  const auto size = fs::file_size(path, size_error);
  if (!size_error && size > 0) {
    bytes.resize(size);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
  }
  const bool read = !std::ferror(file.get()) && ForEachChunk(file.get(), [&](std::string_view chunk) {
    bytes.append(chunk);
    return true;
  });
  if (!read) throw FileOpenError(path);
  return bytes;
}

bool HasOnlyCrLfLineBreaks(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  for (;;) {
    p = FindControlByteOf(p, end, '\r', '\n', '\n');
    if (p == end) return true;
    if (*p == '\n' || p + 1 == end || p[1] != '\n') return false;
    p += 2;
  }
}

PaneText LoadPaneText(const std::string& path) {
  PaneText bytes = ReadWholeFile(path);
  if (HasOnlyCrLfLineBreaks(bytes)) return bytes;
  return WithCrLfLineBreaks(bytes);
}

void CopyWithCrLfLineBreaks(const std::string& from, const std::string& to) {
  const UniqueFile in = OpenForReading(from);
  if (!in) throw FileOpenError(from);
  bool read = true;
  WriteFileInPlace(to, [&](std::FILE* out) {
    CrLfNormalizer normalizer;
    std::string converted;
    bool written = true;
    read = ForEachChunk(in.get(), [&](std::string_view chunk) {
      converted.clear();
      normalizer.Append(converted, chunk);
      written = WriteAll(out, converted);
      return written;
    });
    if (!read) return true;  // reported as the source's failure below
    converted.clear();
    normalizer.Finish(converted);
    return written && WriteAll(out, converted);
  });
  if (!read) throw FileOpenError(from);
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

void WriteFileInPlace(const std::string& path, const std::function<bool(std::FILE*)>& write) {
  std::error_code ignored;
  if (path.empty() || fs::is_directory(path, ignored)) throw FileCreateError(path);
  UniqueFile file(std::fopen(path.c_str(), "wb"));
  if (!file) throw FileCreateError(path);
  bool written = write(file.get());
  written = std::fclose(file.release()) == 0 && written;
  if (!written) throw FileCreateError(path);
}

void WriteFileReplacing(const std::string& path, const std::function<bool(std::FILE*)>& write) {
  // Queries about a path that may not exist yet; their "not found" is no failure.
  std::error_code ignored;
  if (path.empty() || fs::is_directory(path, ignored)) throw FileCreateError(path);
  // Through a link, the file it names is the one replaced.
  fs::path target(path);
  if (fs::is_symlink(path, ignored)) {
    std::error_code error;
    target = fs::weakly_canonical(path, error);
    if (error) throw FileCreateError(path);
  }
  // A name of our own beside the target, so that the rename stays in one file
  // system. A short one: the target's own name may already be as long as the
  // file system allows, and repeating it would make a result that fits unsavable.
  std::random_device seed;
  const fs::path temporary = target.parent_path() / (".kelvaro-" + std::to_string(seed()) + ".tmp");

  UniqueFile file(std::fopen(temporary.string().c_str(), "wbx"));
  if (!file) throw FileCreateError(path);
  bool written = write(file.get());
  written = std::fclose(file.release()) == 0 && written;
  if (written && fs::exists(target, ignored)) {
    const fs::perms existing = fs::status(target, ignored).permissions();
    written = (existing & fs::perms::owner_write) != fs::perms::none;
    if (written) fs::permissions(temporary, existing, ignored);  // the result keeps its rights
  }
  if (written) {
    std::error_code error;
    fs::rename(temporary, target, error);
    written = !error;
  }
  if (!written) {
    fs::remove(temporary, ignored);
    throw FileCreateError(path);
  }
}

void SavePaneText(std::string_view bytes, const std::string& path) {
  WriteFileReplacing(path, [&](std::FILE* out) { return WriteAll(out, bytes); });
}

}  // namespace kelvaro

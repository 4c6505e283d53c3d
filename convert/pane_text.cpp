#include "convert/pane_text.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "convert/file_path.h"
#include "convert/io_error.h"
#include "convert/unique_file.h"
#include "convert/line_breaks.h"
#include "convert/text_encoding.h"

namespace kelvaro {

namespace {

namespace fs = std::filesystem;

// Every byte `read` gives: straight into the text, as many bytes as the file
// held when it was opened; then on to the end, for a file that grew meanwhile.
PaneText ReadBytes(const std::function<std::size_t(char*, std::size_t)>& read, std::uint64_t expected_size) {
  PaneText bytes;
  if (expected_size > 0) {
    bytes.resize(static_cast<std::size_t>(expected_size));
    std::size_t filled = 0;
    for (std::size_t got; filled < bytes.size() && (got = read(bytes.data() + filled, bytes.size() - filled)) > 0;) {
      filled += got;
    }
    bytes.resize(filled);
    if (filled < expected_size) return bytes;
  }
  char chunk[64 * 1024];
  for (std::size_t got; (got = read(chunk, sizeof chunk)) > 0;) bytes.append(chunk, got);
  return bytes;
}

// The whole file's bytes as they stand.
PaneText ReadWholeFile(const std::string& path) {
  std::error_code error;
  const fs::file_status status = fs::status(FilePath(path), error);
  if (!error && fs::exists(status) && !fs::is_regular_file(status)) throw FileOpenError(path, true);
  const UniqueFile file(fs::is_regular_file(status) ? std::fopen(path.c_str(), "rb") : nullptr);
  if (!file) throw FileOpenError(path);
  std::setvbuf(file.get(), nullptr, _IONBF, 0);
  std::error_code size_error;
  const std::uint64_t size = fs::file_size(FilePath(path), size_error);
  return ReadBytes(
      [&](char* buffer, std::size_t wanted) {
        const std::size_t got = std::fread(buffer, 1, wanted, file.get());
        if (got == 0 && std::ferror(file.get())) throw FileOpenError(path);
        return got;
      },
      size_error ? 0 : size);
}

}  // namespace

PaneText WithCrLfLineBreaks(std::string_view bytes) {
  PaneText out;
  out.reserve(bytes.size() + bytes.size() / 32);
  const char* const end = bytes.data() + bytes.size();
  const char* run = bytes.data();  // the start of the bytes that pass unchanged
  for (const char* p = run;;) {
    const LineEnd found = FindLineEnd<CtrlZ::kIsText>(p, end);
    if (found.break_size() == 0) break;
    p = found.next;
    if (found.break_size() == 2) continue;
    out.append(run, found.stop);
    out += "\r\n";
    run = p;
  }
  out.append(run, end);
  return out;
}

bool HasOnlyCrLfLineBreaks(std::string_view bytes) {
  const char* const end = bytes.data() + bytes.size();
  for (const char* p = bytes.data();;) {
    const LineEnd found = FindLineEnd<CtrlZ::kIsText>(p, end);
    if (found.break_size() != 2) return found.break_size() == 0;
    p = found.next;
  }
}

namespace {

// The text with CR LF line breaks and without a byte order mark before it;
// moved, not copied, when it has neither.
PaneText InCrLfLineBreaks(PaneText bytes) {
  if (std::string_view(bytes).starts_with(kUtf8ByteOrderMark)) bytes.erase(0, kUtf8ByteOrderMark.size());
  if (HasOnlyCrLfLineBreaks(bytes)) return bytes;
  return WithCrLfLineBreaks(std::string_view(bytes));
}

}  // namespace

PaneText LoadPaneText(const std::string& path) { return InCrLfLineBreaks(ReadWholeFile(path)); }

PaneText ReadPaneText(const std::function<std::size_t(char*, std::size_t)>& read, std::uint64_t expected_size) {
  return InCrLfLineBreaks(ReadBytes(read, expected_size));
}

}  // namespace kelvaro

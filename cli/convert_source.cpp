#include "cli/convert_source.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "cli/convert_workbook.h"
#include "convert/file_path.h"
#include "convert/io_error.h"
#include "convert/pane_text.h"
#include "convert/source_lines.h"
#include "convert/stream_conversion.h"
#include "convert/text_encoding.h"
#include "platform/replace_file.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace kelvaro::cli {

namespace {

namespace fs = std::filesystem;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// Whether the whole file at `path` is well-formed UTF-8, read once more from
// its start: a regular file is judged as a whole, as the window's pane judges it.
TextEncoding EncodingOfFile(const std::string& path) {
  const UniqueFile file(std::fopen(path.c_str(), "rb"));
  if (!file) throw FileOpenError(path);
  Utf8Check check;
  char chunk[64 * 1024];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0;) {
    check.Feed(std::string_view(chunk, got));
  }
  if (std::ferror(file.get())) throw FileOpenError(path);
  return check.ValidAtEnd() ? TextEncoding::kUtf8 : TextEncoding::kSingleByte;
}

[[noreturn]] void RaiseOutputFailure(int error_number) {
  // A reader that stopped early (`| head`) is no disk failure.
  if (error_number == EPIPE) throw std::runtime_error("standard output was closed");
  throw IoError(error_number != 0 ? IoError::CodeFromErrno(error_number) : 101);
}

void WriteToStream(std::FILE* out, std::string_view bytes) {
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) RaiseOutputFailure(errno);
}

}  // namespace

void ConvertSource(const std::string& source, const TableFormat& format, std::FILE* out, ResultKind kind) {
  const bool from_stdin = source == kStandardInput;
  const std::string path = PathToSystem(source);
  std::error_code ignored;
  if (!from_stdin && fs::is_directory(FilePath(path), ignored)) throw FileOpenError(path);
  UniqueFile opened(from_stdin ? nullptr : std::fopen(path.c_str(), "rb"));
  if (!from_stdin && !opened) throw FileOpenError(path);
  std::FILE* const in = from_stdin ? stdin : opened.get();
#ifdef _WIN32
  if (from_stdin) _setmode(_fileno(stdin), _O_BINARY);
#endif
  std::setvbuf(in, nullptr, _IONBF, 0);

  SourceLines lines([&](char* buffer, std::size_t size) {
    const std::size_t got = std::fread(buffer, 1, size, in);
    if (got == 0 && std::ferror(in)) throw FileOpenError(path);
    return got;
  });
  // A pipe or a device is read only once: it is judged on what was read of it
  // by the time a name needs the judgement.
  const bool regular = !from_stdin && fs::is_regular_file(FilePath(path), ignored);
  Utf8Check read_so_far;
  if (!regular) lines.set_observer([&](std::string_view bytes) { read_so_far.Feed(bytes); });
  const auto encoding = [&] {
    if (regular) return EncodingOfFile(path);
    return read_so_far.ValidSoFar() ? TextEncoding::kUtf8 : TextEncoding::kSingleByte;
  };

  if (kind == ResultKind::kWorkbook) {
    std::function<void(std::string_view)> to_out;
    if (out != nullptr) to_out = [out](std::string_view bytes) { WriteToStream(out, bytes); };
    ConvertToWorkbook(lines, encoding, source, path + ".xlsx", to_out);
    errno = 0;
    if (out != nullptr && std::fflush(out) != 0) RaiseOutputFailure(errno);
    return;
  }
  if (out != nullptr) {
    ConvertStream(lines, encoding, format, [out](std::string_view bytes) { WriteToStream(out, bytes); });
    errno = 0;
    if (std::fflush(out) != 0) RaiseOutputFailure(errno);
    return;
  }
  // The result is made once the source gave its first bytes, so that a source
  // that cannot be read is reported as itself.
  std::optional<ReplacingFile> result;
  ConvertStream(lines, encoding, format, [&](std::string_view bytes) {
    if (!result) result.emplace(path + ".csv");
    result->Write(bytes);
  });
  if (!result) result.emplace(path + ".csv");
  result->Commit();
}

}  // namespace kelvaro::cli

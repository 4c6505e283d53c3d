#include "conversion/convert_source.h"

#include <cerrno>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "conversion/convert_workbook.h"
#include "convert/io_error.h"
#include "convert/file_path.h"
#include "convert/source_lines.h"
#include "convert/stream_conversion.h"
#include "convert/text_encoding.h"
#include "platform/replace_file.h"
#include "platform/source_file.h"

namespace kelvaro {

namespace {

// Whether the text of a regular file is well-formed UTF-8 as a whole, read
// once more from its start through the opening the conversion reads: as the
// window's pane judges it.
TextEncoding EncodingOfWholeFile(SourceFile& file) {
  Utf8Check check;
  file.ReadFromStart([&check](std::string_view piece) { return check.FeedText(piece) && check.ValidSoFar(); });
  return check.ValidAtEnd() ? TextEncoding::kUtf8 : TextEncoding::kSingleByte;
}

[[noreturn]] void RaiseOutputFailure(int error_number) {
  // A reader that stopped early (`| head`) is no disk failure.
  if (error_number == EPIPE) throw std::runtime_error("standard output was closed");
  throw IoError::FromErrno(error_number, kDiskFull);
}

void WriteToStream(std::FILE* out, std::string_view bytes) {
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) RaiseOutputFailure(errno);
}

}  // namespace

ConversionReport ConvertSource(const std::string& source, const TableFormat& format, std::FILE* out, ResultKind kind) {
  SourceFile file = source == kStandardInput ? SourceFile::StandardInput()
                                             : SourceFile(PathToSystem(source), SourceFile::Kinds::kAny);
  SourceLines lines([&file](char* buffer, std::size_t size) { return file.Read(buffer, size); });
  SourceRecords records(lines);
  // A pipe or a device is read only once: it is judged on its first
  // character that is not ASCII, and a later name that contradicts the
  // judgement is refused (ConvertStream).
  FirstCharacterJudge stream_judge;
  if (!file.regular()) lines.set_observer([&](std::string_view bytes) { stream_judge.Feed(bytes); });
  const auto encoding = [&] { return file.regular() ? EncodingOfWholeFile(file) : stream_judge.encoding(); };
  // The whole source is read before anything is reported as done: a source
  // that changed meanwhile fails, and its earlier result stays.
  ConversionReport report;
  const auto finish_reading = [&] {
    report.ctrl_z_line = lines.LineCutOffByCtrlZ();
    file.CheckUnchanged();
  };

  const std::string result_path = PathToSystem(ResultPathFor(source, kind));
  try {
    if (kind == ResultKind::kWorkbook) {
      std::function<void(std::string_view)> to_out;
      if (out != nullptr) to_out = [out](std::string_view bytes) { WriteToStream(out, bytes); };
      ConvertToWorkbook(records, encoding, finish_reading, source, result_path, to_out);
      errno = 0;
      if (out != nullptr && std::fflush(out) != 0) RaiseOutputFailure(errno);
    } else if (out != nullptr) {
      ConvertStream(records, encoding, format, [out](std::string_view bytes) { WriteToStream(out, bytes); });
      finish_reading();
      errno = 0;
      if (std::fflush(out) != 0) RaiseOutputFailure(errno);
    } else {
      // The result is made once the source gave its first bytes, so that a
      // source that cannot be read is reported as itself.
      std::optional<ReplacingFile> result;
      ConvertStream(records, encoding, format, [&](std::string_view bytes) {
        if (!result) result.emplace(result_path);
        result->Write(bytes);
      });
      finish_reading();
      if (!result) result.emplace(result_path);
      result->Commit();
    }
  } catch (const IoError& error) {
    // A line that a writer cut short is no bad record: the source changed.
    if (error.line() > 0) file.CheckUnchanged();
    throw;
  }
  report.warnings = std::move(records.warnings());
  return report;
}

}  // namespace kelvaro

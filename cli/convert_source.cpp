#include "cli/convert_source.h"

#include <cerrno>
#include <stdexcept>
#include <string_view>

#include "convert/csv_step.h"
#include "convert/decimal_comma.h"
#include "convert/io_error.h"
#include "convert/normalize_step.h"
#include "convert/pane.h"
#include "convert/pane_text.h"

namespace kelvaro::cli {

namespace {

// Writes the pane's text, rewritten for a decimal comma when asked.
bool WriteTable(const FilePane& pane, bool decimal_comma, std::FILE* out) {
  if (!decimal_comma) {
    return pane.ForEachPiece([out](std::string_view piece) { return WriteAll(out, piece); });
  }
  DecimalCommaFilter filter;
  std::string rewritten;
  return pane.ForEachPiece([&](std::string_view piece) {
    rewritten.clear();
    filter.Rewrite(piece, rewritten);
    return WriteAll(out, rewritten);
  });
}

}  // namespace

void ConvertSource(Workspace& work, const std::string& source, bool decimal_comma, std::FILE* out) {
  FilePane source_pane(work.PathOf("left-pane"));
  FilePane table_pane(work.PathOf("right-pane"));

  // Read, normalize, convert: what one click on the CSV button runs.
  source_pane.LoadFrom(PathToSystem(source));
  NormalizeTable(work, source_pane);
  if (ProduceCsvTable(work, table_pane, [] {}) == CsvOutcome::kNoTableFile) {
    throw std::runtime_error(kNoTableFileMessage);
  }

  // Save: what the save button does with the right pane.
  if (out != nullptr) {
    errno = 0;
    if (!WriteTable(table_pane, decimal_comma, out) || std::fflush(out) != 0) {
      // A reader that stopped early (`| head`) is no disk failure.
      if (errno == EPIPE) throw std::runtime_error("standard output was closed");
      throw IoError(errno != 0 ? IoError::CodeFromErrno(errno) : 101);
    }
    return;
  }
  WriteFileReplacing(PathToSystem(source + ".csv"),
                     [&](std::FILE* result) { return WriteTable(table_pane, decimal_comma, result); });
}

}  // namespace kelvaro::cli

/*
 * Turns the normalized table file into a CSV file, shows that in the pane and removes both work
 * files. ProduceCsvTable opens the files and WriteCsvTable copies record by record, while two
 * flags tell the clean-up how far the opening got.
 */
#include "convert/csv_step.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "convert/clean_up.h"
#include "convert/file_path.h"
#include "convert/number_text.h"
#include "convert/record.h"
#include "convert/source_refusal.h"
#include "convert/text_record_file.h"

namespace kelvaro {

namespace {

void WriteCsvTable(TextRecordFile& in, TextRecordFile& out, const NormalizedSource& learned,
                   const TableFormat& format) {
  std::size_t record = 0;
  std::string table_line;
  while (!in.AtEnd()) {
    const std::string_view line = in.ReadRecordLine();
    if (Trim(line).empty()) continue;
    const LineNumbers& record_lines = learned.record_lines;
    const std::size_t source_line = record < record_lines.size() ? record_lines[record] : 0;
    ++record;
    table_line.clear();
    AppendTableLine(line, source_line, learned.encoding, format, table_line);
    out.WriteRecordLine(table_line);
  }
  // An empty table saved would replace a good earlier result with nothing.
  if (record == 0) throw NoRecordsError();
}

}  // namespace

CsvOutcome ProduceCsvTable(const Workspace& work, const NormalizedSource& learned, PaneText& pane,
                           const std::function<void()>& once_loaded, const TableFormat& format) {
  TextRecordFile table(work.PathOf(kTableFile));
  TextRecordFile csv(work.PathOf(kCsvTableFile));
  std::error_code error;
  // Tested ahead of RunWithCleanUp, so a missing table leaves the pane as it was and once_loaded
  // uncalled. With `error` passed, a failed query does not throw but counts as missing.
  if (!std::filesystem::is_regular_file(FilePath(table.path()), error)) return CsvOutcome::kNoTableFile;

  // The clean-up touches only the files this step opened, so that a failed
  // open or create is reported as itself.
  bool table_opened = false;
  bool csv_created = false;
  RunWithCleanUp(
      [&] {
        table.OpenForReading();
        table_opened = true;
        csv.CreateForWriting();
        csv_created = true;
        WriteCsvTable(table, csv, learned, format);
      },
      [&] {
        if (table.IsOpen()) table.Close();
        if (csv.IsOpen()) csv.Close();
        pane.clear();
        // Loaded before the erasing below, as the pane's text comes from the file itself; if the
        // file was never created, the pane stays empty.
        if (csv_created) pane = LoadPaneText(csv.path());
        once_loaded();
        if (table_opened) table.Erase();
        if (csv_created) csv.Erase();
      });
  return CsvOutcome::kDone;
}

}  // namespace kelvaro

#include "convert/csv_step.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <system_error>

#include "convert/clean_up.h"
#include "convert/name_field.h"
#include "convert/record_line.h"
#include "convert/text_record_file.h"

namespace kelvaro {

namespace {

// The name as its eight bytes stand, quoted when it holds a separator or a
// quote, so that the row keeps its nine columns.
void WriteName(TextRecordFile& out, std::string_view name) {
  if (std::none_of(name.begin(), name.end(), [](char c) { return c == ';' || c == '"'; })) {
    out.WriteText(name, 0);
    return;
  }
  out.WriteChar('"');
  for (const char c : name) {
    if (c == '"') out.WriteChar('"');
    out.WriteChar(c);
  }
  out.WriteChar('"');
}

// Width and decimals of the eight number fields, in their order.
struct NumberField {
  int width;
  int decimals;
};
constexpr std::array<NumberField, 8> kNumberFields = {{{4, 0}, {3, 0}, {3, 0}, {12, 3}, {7, 3}, {4, 0}, {3, 0}, {3, 0}}};

void WriteCsvTable(TextRecordFile& in, TextRecordFile& out, const LineNumbers& record_lines) {
  std::size_t record = 0;
  std::array<ScannedNumber, 8> n;
  while (!in.AtEnd()) {
    const std::string_view line = in.ReadRecordLine();
    if (IsBlankLine(line)) continue;
    const std::size_t source_line = record < record_lines.size() ? record_lines[record] : 0;
    ++record;
    const std::string_view name = line.substr(0, kNameWidth);
    std::size_t pos = name.size();
    ReadEightNumbers(line, pos, source_line, n);
    WriteName(out, name);
    for (std::size_t i = 0; i < n.size(); ++i) {
      out.WriteChar(';');
      out.WriteFixed(n[i], kNumberFields[i].width, kNumberFields[i].decimals);
    }
    out.WriteLineEnd();
  }
}

}  // namespace

CsvOutcome ProduceCsvTable(Workspace& work, Pane& pane, const std::function<void()>& switch_buttons) {
  TextRecordFile table(work.PathOf(kTableFile));
  TextRecordFile csv(work.PathOf(kCsvTableFile));
  std::error_code error;
  if (!std::filesystem::is_regular_file(table.path(), error)) return CsvOutcome::kNoTableFile;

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
        WriteCsvTable(table, csv, work.record_lines());
      },
      [&] {
        if (table.IsOpen()) table.Close();
        if (csv.IsOpen()) csv.Close();
        pane.Clear();
        if (csv_created) pane.LoadFromWorkFile(csv.path(), csv.WroteOnlyCrLfLineBreaks());
        switch_buttons();
        if (table_opened) table.Erase();
        if (csv_created) csv.Erase();
      });
  return CsvOutcome::kDone;
}

CsvOutcome ProduceCsvTable(Workspace& work, PaneText& pane, const std::function<void()>& switch_buttons) {
  MemoryPane memory(pane);
  return ProduceCsvTable(work, memory, switch_buttons);
}

}  // namespace kelvaro

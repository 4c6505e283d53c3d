#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "convert/record_layout.h"
#include "convert/table_cells.h"
#include "convert/text_encoding.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace kelvaro {

// The most rows a sheet holds, and so the most records a workbook takes.
inline constexpr std::size_t kMaxSheetRows = 1'048'576;

// A workbook that libxlsxwriter could not write: its error number (lxw_error)
// and its description.
class WorkbookError : public std::runtime_error {
 public:
  WorkbookError(int code, const std::string& text);
  int code() const noexcept { return code_; }

 private:
  int code_;
};

// A table of more records than a sheet has rows (`max_rows`); no workbook is
// written.
class TooManyRecordsError : public std::runtime_error {
 public:
  explicit TooManyRecordsError(std::size_t max_rows);
};

// The CSV table as an Excel workbook (.xlsx), written by libxlsxwriter in its
// constant-memory mode: a row goes to a temporary file as soon as the next
// one begins, so memory stays the same for any number of records.
//
// One sheet, a row per line of the table and no header, so that row N is
// the table's line N. Column A holds the name as text (SplitTableLine's name,
// in UTF-8: a single-byte source's name read as Windows-1251); columns B to I
// hold the eight numbers as numbers of the values the table shows, with the
// table's decimals (number formats "0" and "0.000"). Every column is as wide
// as its widest entry. The library writes numbers with printf, which follows
// the locale: Add and Close hold the C one for it (CNumericLocale), so that a
// Russian user's window writes 105.234, not 105,234.
class TableWorkbook {
 public:
  // Starts the workbook that Close writes to `file`, with its temporary files
  // in `scratch_folder` (both private to the program: see WriteWorkbook) and
  // one sheet called `sheet_name` (SheetNameFor). `encoding` tells how the
  // table's source is encoded; it is asked once, when a name holds a byte
  // above 127. The sheet takes `max_rows` rows at the most: the sheet's own
  // limit but in tests, which try the limit on a few rows. Raises
  // WorkbookError when the library cannot start.
  TableWorkbook(const std::string& file, const std::string& scratch_folder, const std::string& sheet_name,
                std::function<TextEncoding()> encoding, std::size_t max_rows = kMaxSheetRows);
  // A workbook that was not closed is abandoned, its file never written.
  ~TableWorkbook();
  TableWorkbook(const TableWorkbook&) = delete;
  TableWorkbook& operator=(const TableWorkbook&) = delete;

  // Takes the next piece of the table: lines of the CSV table in its usual
  // format, each ended by CR LF; a line may be split between two pieces.
  // Raises TooManyRecordsError at the line after the most rows, and
  // std::invalid_argument for a line that is not one of the table's.
  void Add(std::string_view table);

  // Writes the workbook file. Raises WorkbookError when the library fails,
  // and IoError kDiskFull when the scratch folder has too little room
  // left to write the sheet whole.
  void Close();

  std::size_t rows() const { return rows_; }

 private:
  void AddLine(std::string_view line);
  void WriteName(const std::string& name);
  void Abandon() noexcept;

  lxw_workbook* workbook_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  std::array<lxw_format*, kNumberCount> number_formats_{};
  std::string scratch_folder_;
  std::function<TextEncoding()> encoding_;
  bool encoding_known_ = false;
  TextEncoding source_encoding_ = TextEncoding::kSingleByte;
  std::size_t max_rows_;
  std::size_t rows_ = 0;
  std::string partial_line_;  // a line whose end is still to come
  TableCells cells_;
  std::string name_text_;
  // The widest entry of each column, in characters: the name, then the numbers.
  std::array<std::size_t, 1 + kNumberCount> widths_{};
};

}  // namespace kelvaro

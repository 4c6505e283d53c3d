#include "workbook/table_workbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "convert/byte_scan.h"
#include "convert/file_path.h"
#include "convert/io_error.h"
#include "convert/windows_1251.h"
#include "platform/c_numeric_locale.h"

namespace kelvaro {

namespace {

// U+FFFD, for a byte that no cell can hold.
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Room left in the scratch folder beyond the sheet's own size when the file
// is put together: its XML is copied once more, and the zip comes beside it.
constexpr std::uintmax_t kCloseMargin = 1024 * 1024;

[[noreturn]] void RaiseLibraryError(lxw_error error) { throw WorkbookError(error, lxw_strerror(error)); }

// The temporary file where the library keeps a sheet's rows in its
// constant-memory mode, or null. The library's public interface has no call
// that reaches it, and two things need it: checking that the rows were
// written whole, and closing it when a workbook is abandoned, which the
// library's own freeing does not. These two functions are the only places
// that read the library's structures.
std::FILE* SheetRowsFile(const lxw_worksheet* sheet) { return sheet == nullptr ? nullptr : sheet->optimize_tmpfile; }

void CloseSheetRowsFile(lxw_worksheet* sheet) {
  if (SheetRowsFile(sheet) == nullptr) return;
  std::fclose(sheet->optimize_tmpfile);
  sheet->optimize_tmpfile = nullptr;
  sheet->file = nullptr;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Whether `text` holds an escape of the workbook's XML, "_x" four hex digits
// "_", at `at`: a spreadsheet reads it as the character it codes.
bool IsEscapeAt(std::string_view text, std::size_t at) {
  if (text.size() - at < 7 || text.compare(at, 2, "_x") != 0 || text[at + 6] != '_') return false;
  const std::string_view digits = text.substr(at + 2, 4);
  return std::all_of(digits.begin(), digits.end(), IsHex);
}

// Makes UTF-8 text fit for a cell as it reads: a NUL byte, which would end
// the library's string, becomes U+FFFD, and the underscore of text that looks
// like the XML's own escape is itself escaped ("_x005F_"), so that the name
// "_x0041_" stays that and does not read as "A". The library escapes the
// other control characters.
void MakeCellText(std::string& text) {
  if (text.find('\0') == std::string::npos && text.find("_x") == std::string::npos) return;
  std::string fit;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\0') {
      fit += kReplacementCharacter;
    } else if (IsEscapeAt(text, i)) {
      fit += "_x005F_";
    } else {
      fit += text[i];
    }
  }
  text = std::move(fit);
}

// The number format that shows `decimals` decimals, as the table does.
std::string NumberFormat(int decimals) {
  std::string format = "0";
  if (decimals > 0) format += "." + std::string(static_cast<std::size_t>(decimals), '0');
  return format;
}

}  // namespace

WorkbookError::WorkbookError(int code, const std::string& text)
    : std::runtime_error("Cannot write the workbook: " + text), code_(code) {}

TooManyRecordsError::TooManyRecordsError(std::size_t max_rows)
    : std::runtime_error("Too many records for a workbook: a sheet holds " + std::to_string(max_rows) + " rows") {}

TableWorkbook::TableWorkbook(const std::string& file, const std::string& scratch_folder,
                             const std::string& sheet_name, std::function<TextEncoding()> encoding,
                             std::size_t max_rows)
    : scratch_folder_(scratch_folder), encoding_(std::move(encoding)), max_rows_(max_rows) {
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = scratch_folder_.data();
  workbook_ = workbook_new_opt(file.c_str(), &options);
  if (workbook_ == nullptr) RaiseLibraryError(LXW_ERROR_MEMORY_MALLOC_FAILED);
  const lxw_error name_error = workbook_validate_sheet_name(workbook_, sheet_name.c_str());
  if (name_error != LXW_NO_ERROR) {
    Abandon();
    RaiseLibraryError(name_error);
  }
  sheet_ = workbook_add_worksheet(workbook_, sheet_name.c_str());
  if (sheet_ == nullptr) {
    Abandon();
    RaiseLibraryError(LXW_ERROR_CREATING_TMPFILE);  // the sheet's temporary file, the one thing left to fail
  }
  for (std::size_t i = 0; i < kNumberCount; ++i) {
    number_formats_[i] = workbook_add_format(workbook_);
    format_set_num_format(number_formats_[i], NumberFormat(kNumberFields[i].decimals).c_str());
  }
}

TableWorkbook::~TableWorkbook() { Abandon(); }

void TableWorkbook::Abandon() noexcept {
  if (workbook_ == nullptr) return;
  CloseSheetRowsFile(sheet_);
  lxw_workbook_free(workbook_);
  workbook_ = nullptr;
  sheet_ = nullptr;
}

void TableWorkbook::Add(std::string_view table) {
  // A row's numbers are written out when the next row begins.
  const CNumericLocale c_numbers;
  while (!table.empty()) {
    const std::size_t end = table.find('\n');
    if (end == std::string_view::npos) {
      partial_line_.append(table);
      return;
    }
    std::string_view line = table.substr(0, end);
    table.remove_prefix(end + 1);
    if (!partial_line_.empty()) {
      partial_line_.append(line);
      line = partial_line_;
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    AddLine(line);
    partial_line_.clear();
  }
}

void TableWorkbook::AddLine(std::string_view line) {
  if (rows_ == max_rows_) throw TooManyRecordsError(max_rows_);
  if (!SplitTableLine(line, cells_)) {
    throw std::invalid_argument("line " + std::to_string(rows_ + 1) + " is not a line of the CSV table");
  }
  const auto row = static_cast<lxw_row_t>(rows_);
  WriteName(cells_.name);
  for (std::size_t i = 0; i < kNumberCount; ++i) {
    const auto column = static_cast<lxw_col_t>(1 + i);
    const lxw_error error = worksheet_write_number(sheet_, row, column, cells_.numbers[i], number_formats_[i]);
    if (error != LXW_NO_ERROR) RaiseLibraryError(error);
    widths_[1 + i] = std::max(widths_[1 + i], cells_.number_texts[i].size());
  }
  ++rows_;
}

void TableWorkbook::WriteName(const std::string& name) {
  if (name.empty()) return;  // a record without a name leaves its cell empty
  name_text_.clear();
  if (!HasNonAscii(name)) {
    name_text_ = name;
  } else {
    if (!encoding_known_) {
      source_encoding_ = encoding_();
      encoding_known_ = true;
    }
    if (source_encoding_ == TextEncoding::kUtf8 && IsValidUtf8(name)) {
      name_text_ = name;
    } else {
      AppendWindows1251AsUtf8(name, name_text_);
    }
  }
  widths_[0] = std::max(widths_[0], CountCharacters(name_text_, TextEncoding::kUtf8));
  MakeCellText(name_text_);
  const lxw_error error = worksheet_write_string(sheet_, static_cast<lxw_row_t>(rows_), 0, name_text_.c_str(), nullptr);
  if (error != LXW_NO_ERROR) RaiseLibraryError(error);
}

void TableWorkbook::Close() {
  const CNumericLocale c_numbers;
  if (!partial_line_.empty()) {
    // The last line of a table that lost its line end.
    const std::string line = std::move(partial_line_);
    partial_line_.clear();
    AddLine(line);
  }
  for (std::size_t column = 0; column < widths_.size(); ++column) {
    if (widths_[column] == 0) continue;
    // A character more than the widest entry, two for the name, whose letters
    // are wider than digits.
    const double width = static_cast<double>(widths_[column] + (column == 0 ? 2 : 1));
    worksheet_set_column(sheet_, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column), width, nullptr);
  }

  // The library copies the sheet once more when it puts the file together,
  // without checking that the copy was written: the room for it is made sure
  // of here, and the rows' own writing is checked.
  std::FILE* const rows = SheetRowsFile(sheet_);
  if (rows != nullptr) {
    if (std::fflush(rows) != 0 || std::ferror(rows) != 0) throw IoError(kDiskFull);
    const long size = std::ftell(rows);
    std::error_code unknown;
    const std::filesystem::space_info space = std::filesystem::space(FilePath(scratch_folder_), unknown);
    if (!unknown && size > 0 &&
        space.available < static_cast<std::uintmax_t>(size) + static_cast<std::uintmax_t>(size) / 2 + kCloseMargin) {
      throw IoError(kDiskFull);
    }
  }

  lxw_workbook* const workbook = workbook_;
  workbook_ = nullptr;  // the library frees it, whatever the outcome
  sheet_ = nullptr;
  const lxw_error error = workbook_close(workbook);
  if (error != LXW_NO_ERROR) RaiseLibraryError(error);
}

}  // namespace kelvaro

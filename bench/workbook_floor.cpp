// workbook-floor: the least a program must do to write the workbook of a
// table: the same cells, through libxlsxwriter in the same constant-memory
// mode with the same number formats, and nothing else. The benchmark times
// kelvaro-convert --xlsx against it.
//
//   workbook-floor --prepare TABLE.csv CELLS   takes the table's cells apart once, untimed
//   workbook-floor CELLS BOOK.xlsx             writes them as a workbook
//
// CELLS holds, for each row, the name's length in one byte, the name, and the
// eight numbers as doubles, so that writing them costs one read of the file.
#include <xlsxwriter.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "convert/record_layout.h"
#include "convert/table_cells.h"

namespace {

int Prepare(const char* table_path, const char* cells_path) {
  std::FILE* table = std::fopen(table_path, "rb");
  std::FILE* cells = std::fopen(cells_path, "wb");
  if (table == nullptr || cells == nullptr) return 1;
  kelvaro::TableCells row;
  char line[512];
  while (std::fgets(line, sizeof line, table) != nullptr) {
    std::string_view text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    if (!kelvaro::SplitTableLine(text, row) || row.name.size() > 255) return 1;
    const auto length = static_cast<unsigned char>(row.name.size());
    std::fwrite(&length, 1, 1, cells);
    std::fwrite(row.name.data(), 1, row.name.size(), cells);
    std::fwrite(row.numbers.data(), sizeof(double), row.numbers.size(), cells);
  }
  return std::fclose(cells) == 0 && std::fclose(table) == 0 ? 0 : 1;
}

int Write(const char* cells_path, const char* book_path) {
  std::FILE* file = std::fopen(cells_path, "rb");
  if (file == nullptr || std::fseek(file, 0, SEEK_END) != 0) return 1;
  std::vector<char> cells(static_cast<std::size_t>(std::ftell(file)));
  std::rewind(file);
  if (std::fread(cells.data(), 1, cells.size(), file) != cells.size()) return 1;
  std::fclose(file);

  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* workbook = workbook_new_opt(book_path, &options);
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, "export.asc");
  lxw_format* formats[kelvaro::kNumberCount];
  for (std::size_t i = 0; i < kelvaro::kNumberCount; ++i) {
    formats[i] = workbook_add_format(workbook);
    format_set_num_format(formats[i], kelvaro::kNumberFields[i].decimals == 0 ? "0" : "0.000");
  }
  char name[256];
  double numbers[kelvaro::kNumberCount];
  lxw_row_t row = 0;
  for (std::size_t at = 0; at < cells.size(); ++row) {
    const auto length = static_cast<unsigned char>(cells[at++]);
    std::memcpy(name, cells.data() + at, length);
    name[length] = '\0';
    at += length;
    std::memcpy(numbers, cells.data() + at, sizeof numbers);
    at += sizeof numbers;
    if (length > 0) worksheet_write_string(sheet, row, 0, name, nullptr);
    for (std::size_t i = 0; i < kelvaro::kNumberCount; ++i) {
      worksheet_write_number(sheet, row, static_cast<lxw_col_t>(1 + i), numbers[i], formats[i]);
    }
  }
  return workbook_close(workbook) == LXW_NO_ERROR ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc == 4 && std::strcmp(argv[1], "--prepare") == 0) return Prepare(argv[2], argv[3]);
  if (argc == 3) return Write(argv[1], argv[2]);
  std::fprintf(stderr, "usage: workbook-floor --prepare TABLE.csv CELLS | workbook-floor CELLS BOOK.xlsx\n");
  return 2;
}

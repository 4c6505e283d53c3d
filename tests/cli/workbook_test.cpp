// kelvaro-convert --xlsx: the workbook holds the CSV table's cells, goes to
// standard output only whole, and replaces an earlier one only when whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "convert/number_text.h"
#include "convert/table_cells.h"
#include "tests/cli/good_export.h"
#include "tests/support/gsi_fixtures.h"
#include "tests/cli/converter_script.h"
#include "tests/support/test_files.h"
#include "tests/support/workbook_cells.h"

namespace {

namespace fs = std::filesystem;
using kelvaro::test::kGood;
using kelvaro::test::ListFolder;
using kelvaro::test::Convert;
using kelvaro::test::ReadFile;
using kelvaro::test::RunScript;
using kelvaro::test::ReadSheetCells;
using kelvaro::test::ReadWorkbookPart;
using kelvaro::test::SheetCell;
using kelvaro::test::TempDir;
using kelvaro::test::WriteFile;

std::vector<std::string_view> CrLfLines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t end; (end = text.find("\r\n")) != std::string_view::npos; text.remove_prefix(end + 2)) {
    lines.push_back(text.substr(0, end));
  }
  return lines;
}

// Row N of the workbook is line N of the table: the name as text, and each
// number a number of the value the line shows, in columns A to I.
void ExpectCellsOfTable(const std::vector<SheetCell>& cells, std::string_view table) {
  const std::vector<std::string_view> lines = CrLfLines(table);
  ASSERT_FALSE(lines.empty());
  std::size_t at = 0;
  for (std::size_t row = 0; row < lines.size(); ++row) {
    kelvaro::TableCells expected;
    ASSERT_TRUE(kelvaro::SplitTableLine(lines[row], expected)) << lines[row];
    const std::string number = std::to_string(row + 1);
    if (!expected.name.empty()) {
      ASSERT_LT(at, cells.size());
      EXPECT_EQ(cells[at].ref, "A" + number);
      EXPECT_TRUE(cells[at].text) << cells[at].ref;
      EXPECT_EQ(cells[at].value, expected.name) << cells[at].ref;
      ++at;
    }
    for (std::size_t i = 0; i < kelvaro::kNumberCount; ++i, ++at) {
      ASSERT_LT(at, cells.size());
      EXPECT_EQ(cells[at].ref, std::string(1, static_cast<char>('B' + i)) + number);
      EXPECT_FALSE(cells[at].text) << cells[at].ref;
      double value = 0;
      EXPECT_TRUE(kelvaro::ParseNumber(cells[at].value, value)) << cells[at].ref << ": " << cells[at].value;
      EXPECT_EQ(value, expected.numbers[i]) << cells[at].ref;
    }
  }
  EXPECT_EQ(at, cells.size());
}

TEST(WorkbookTest, TheSamplesWorkbookHoldsTheCellsOfItsTable) {
  TempDir dir;
  fs::copy_file(KELVARO_SAMPLES "/station1.asc", dir / "station1.asc");
  ASSERT_EQ(RunScript(dir, Convert("--xlsx station1.asc && ") + Convert("--xlsx --stdout - < station1.asc > out.xlsx")),
            0);
  const auto cells = ReadSheetCells(dir / "station1.asc.xlsx");
  ASSERT_TRUE(cells) << "unzip reads the workbook (scripts/install-deps.sh --tests installs it)";
  ExpectCellsOfTable(*cells, ReadFile(KELVARO_SAMPLES "/station1.asc.csv"));
  // The same cells on standard output, in a sheet of the default name.
  EXPECT_EQ(ReadSheetCells(dir / "out.xlsx"), cells);
  EXPECT_NE(ReadWorkbookPart(dir / "station1.asc.xlsx", "xl/workbook.xml")->find("<sheet name=\"station1.asc\""),
            std::string::npos);
  EXPECT_NE(ReadWorkbookPart(dir / "out.xlsx", "xl/workbook.xml")->find("<sheet name=\"Лист1\""), std::string::npos);
}

TEST(WorkbookTest, AGsiSourcesWorkbookHoldsTheCellsOfItsTable) {
  TempDir dir;
  const kelvaro::test::GsiFixture& mixed = kelvaro::test::GsiFixtures().front();
  WriteFile(dir / "st1.gsi", mixed.source);
  ASSERT_EQ(RunScript(dir, Convert("--xlsx st1.gsi")), 0);
  const auto cells = ReadSheetCells(dir / "st1.gsi.xlsx");
  ASSERT_TRUE(cells);
  ExpectCellsOfTable(*cells, mixed.table);
}

TEST(WorkbookTest, NothingOfABadSourcesWorkbookIsWritten) {
  TempDir dir;
  TempDir temporary;  // the private scratch folders go here, and must go away
  WriteFile(dir / "bad.asc", kGood + "P3 1 2 3\r\n");
  WriteFile(dir / "bad.asc.xlsx", "an earlier workbook");
  const std::string tmpdir = "export TMPDIR='" + temporary.path().string() + "'\n";
  EXPECT_EQ(RunScript(dir, tmpdir + Convert("--xlsx bad.asc 2> stderr")), 1);
  EXPECT_EQ(ReadFile(dir / "stderr"), "bad.asc:3: Invalid input (code 106)\n");
  EXPECT_EQ(ReadFile(dir / "bad.asc.xlsx"), "an earlier workbook");

  EXPECT_EQ(RunScript(dir, tmpdir + Convert("--xlsx --stdout bad.asc > out 2> stderr")), 1);
  EXPECT_EQ(ReadFile(dir / "out"), "");  // unlike the table, no row before the bad one
  EXPECT_EQ(ReadFile(dir / "stderr"), "bad.asc:3: Invalid input (code 106)\n");
  EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"bad.asc", "bad.asc.xlsx", "out", "stderr"}));
  EXPECT_TRUE(ListFolder(temporary.path()).empty());
}

// A result that is a symbolic link is replaced as a link, as the table's is.
TEST(WorkbookTest, ALinkAsTheWorkbookIsReplacedAndWhatItPointsAtIsLeftAlone) {
  TempDir dir;
  TempDir elsewhere;
  WriteFile(dir / "job.asc", kGood);
  WriteFile(elsewhere / "precious.txt", "someone else's file");
  fs::create_symlink(elsewhere / "precious.txt", dir / "job.asc.xlsx");
  EXPECT_EQ(RunScript(dir, Convert("--xlsx job.asc")), 0);
  EXPECT_EQ(ReadFile(elsewhere / "precious.txt"), "someone else's file");
  EXPECT_FALSE(fs::is_symlink(dir / "job.asc.xlsx"));
  EXPECT_EQ(ReadFile(dir / "job.asc.xlsx").substr(0, 2), "PK");
}

// libxlsxwriter does not report every failed write while it packs the
// archive: with a file-size limit reached there (as with a disk filling), a
// run either writes the whole workbook, or fails and keeps the earlier one
// byte for byte, leaving nothing behind. The limits step across the sizes of
// the sheet's scratch file and of the workbook itself.
TEST(WorkbookTest, AFileSizeLimitGivesTheWholeWorkbookOrAnErrorAndTheEarlierOne) {
  TempDir dir;
  TempDir temporary;
  std::string source;
  for (int i = 1; i <= 3000; ++i) source += "P" + std::to_string(i) + " 123 45 30 105.234 1.5 90 12 10\r\n";
  WriteFile(dir / "big.asc", source);
  const std::string tmpdir = "export TMPDIR='" + temporary.path().string() + "'\n";
  ASSERT_EQ(RunScript(dir, tmpdir + Convert("--xlsx big.asc && mv big.asc.xlsx whole.xlsx")), 0);
  const std::string whole_sheet = ReadWorkbookPart(dir / "whole.xlsx", "xl/worksheets/sheet1.xml").value_or("");
  ASSERT_NE(whole_sheet, "");
  const std::string earlier = ReadFile(dir / "whole.xlsx") + "the earlier one";
  const std::uintmax_t sheet_blocks = whole_sheet.size() / 1024;
  const std::uintmax_t book_blocks = fs::file_size(dir / "whole.xlsx") / 1024;

  int failed = 0;
  int whole = 0;
  // Every limit around the sheet's size: the library's copy of the sheet is
  // cut short at one of them.
  std::vector<std::uintmax_t> limits = {book_blocks / 2, book_blocks + 2, sheet_blocks / 2, sheet_blocks * 3};
  for (std::uintmax_t blocks = sheet_blocks - 3; blocks <= sheet_blocks + 2; ++blocks) limits.push_back(blocks);
  for (const std::uintmax_t blocks : limits) {
    SCOPED_TRACE("ulimit -f " + std::to_string(blocks));
    WriteFile(dir / "big.asc.xlsx", earlier);
    const int status = RunScript(dir, tmpdir + "ulimit -f " + std::to_string(blocks) + "\n" +
                                          Convert("--xlsx big.asc 2> stderr"));
    if (status == 0) {
      ++whole;
      EXPECT_EQ(ReadWorkbookPart(dir / "big.asc.xlsx", "xl/worksheets/sheet1.xml"), whole_sheet);
      EXPECT_EQ(ReadFile(dir / "stderr"), "");
    } else {
      ++failed;
      EXPECT_EQ(status, 1);
      EXPECT_EQ(ReadFile(dir / "big.asc.xlsx"), earlier);
      const std::string message = ReadFile(dir / "stderr");
      EXPECT_TRUE(message.find("Disk Full (code 101)") != std::string::npos ||
                  message.find("File too large") != std::string::npos)
          << message;
    }
    EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"big.asc", "big.asc.xlsx", "stderr", "whole.xlsx"}));
    EXPECT_EQ(ListFolder(temporary.path()), std::vector<std::string>{});
  }
  // The limits reach both outcomes, so that each is seen.
  EXPECT_GT(failed, 0);
  EXPECT_GT(whole, 0);
}

}  // namespace

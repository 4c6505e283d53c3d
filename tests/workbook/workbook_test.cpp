// The workbook writer: the sheet's name, its rows and cells as the table
// shows them, numbers with a point in any locale, and a workbook that goes
// out only whole.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "convert/file_path.h"
#include "convert/io_error.h"
#include "convert/unique_file.h"
#include "platform/c_numeric_locale.h"
#include "tests/support/test_files.h"
#include "tests/support/workbook_cells.h"
#include "workbook/sheet_name.h"
#include "workbook/table_workbook.h"
#include "workbook/workbook_check.h"
#include "workbook/workbook_file.h"

namespace kelvaro {
namespace {

using test::Describe;
using test::ReadFile;
using test::ReadSheetCells;
using test::ReadWorkbookPart;
using test::TempDir;
using test::WriteFile;

#ifdef _WIN32
constexpr const char* kRussian = "Russian_Russia.1251";
constexpr const char* kTemporaryVariable = "TMP";  // the first that GetTempPath reads
#else
constexpr const char* kRussian = "ru_RU.UTF-8";
constexpr const char* kTemporaryVariable = "TMPDIR";
#endif

// Sets `name` to `value`, or unsets it for none.
void SetVariable(const char* name, const std::optional<std::string>& value) {
#ifdef _WIN32
  _putenv_s(name, value ? value->c_str() : "");
#else
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
#endif
}

// Points the system's temporary folder at a folder of the test's own, so
// that what the writer leaves there can be seen.
class OwnTemporaryFolder {
 public:
  OwnTemporaryFolder() {
    if (const char* old = std::getenv(kTemporaryVariable)) old_ = old;
    SetVariable(kTemporaryVariable, dir_.path().string());
  }
  ~OwnTemporaryFolder() { SetVariable(kTemporaryVariable, old_); }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  std::optional<std::string> old_;
};

struct SheetNameCase {
  const char* name;
  std::string file_name;
  std::string sheet;
};

void PrintTo(const SheetNameCase& c, std::ostream* out) { *out << c.name; }

class SheetNameTest : public ::testing::TestWithParam<SheetNameCase> {};

TEST_P(SheetNameTest, IsWhatASheetMayBeCalled) { EXPECT_EQ(SheetNameFor(GetParam().file_name), GetParam().sheet); }

INSTANTIATE_TEST_SUITE_P(
    Names, SheetNameTest,
    ::testing::Values(
        SheetNameCase{"AsItIs", "st1.asc", "st1.asc"},
        SheetNameCase{"ForbiddenCharacters", "a[b]c:d*e?f/g\\h.asc", "a_b_c_d_e_f_g_h.asc"},
        SheetNameCase{"ApostrophesAtTheEnds", "''st'1'", "st'1"},
        SheetNameCase{"ApostropheLeftAtTheEndByTheCut", "abcdefghijklmnopqrstuvwxyz1234'5.asc",
                      "abcdefghijklmnopqrstuvwxyz1234"},
        SheetNameCase{"CyrillicCutAt31Letters", "Съёмка участка 12 от 2026 года.asc", "Съёмка участка 12 от 2026 года."},
        // Excel counts a character beyond U+FFFF as two.
        SheetNameCase{"WideCharactersCountTwice", std::string(29, 'a') + "\xF0\x9F\x93\x90" + "b.asc",
                      std::string(29, 'a') + "\xF0\x9F\x93\x90"},
        SheetNameCase{"WideCharacterThatNoLongerFits", std::string(30, 'a') + "\xF0\x9F\x93\x90", std::string(30, 'a')},
        SheetNameCase{"ControlCharactersAndBytesThatAreNoUtf8", "a\nb\x01\xFF\xC0.asc", "a_b___.asc"},
        SheetNameCase{"Empty", "", "Лист1"},
        SheetNameCase{"OnlyApostrophes", "'''", "Лист1"},
        SheetNameCase{"ReservedName", "HISTORY", "HISTORY_"}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(CNumericLocaleTest, WritesAPointWhileItLivesInALocaleWithADecimalComma) {
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, kRussian), nullptr) << "scripts/install-deps.sh generates this locale";
  char inside[32];
  char after[32];
  {
    const CNumericLocale c_numbers;
    std::snprintf(inside, sizeof inside, "%.16G", 105.234);
  }
  std::snprintf(after, sizeof after, "%.16G", 105.234);
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_STREQ(inside, "105.234");
  EXPECT_STREQ(after, "105,234");
}

class WorkbookTest : public ::testing::Test {
 protected:
  // The workbook of `table`, written to a file; its path.
  std::string Write(const std::string& table, TextEncoding encoding, const std::string& sheet = "st1.asc") {
    const std::string path = temporary_.dir() / ("book" + std::to_string(++books_) + ".xlsx");
    std::string bytes;
    WriteWorkbook(
        sheet, [encoding] { return encoding; }, [&](TableWorkbook& book) { book.Add(table); },
        [&](std::string_view piece) { bytes += piece; });
    WriteFile(path, bytes);
    return path;
  }

  std::vector<std::string> Cells(const std::string& workbook) {
    std::vector<std::string> described;
    const auto cells = ReadSheetCells(workbook);
    if (!cells) return {"no cells: is unzip there?"};
    for (const test::SheetCell& cell : *cells) described.push_back(Describe(cell));
    return described;
  }

  // Whatever the temporary folder holds besides the test's own books and folders.
  std::vector<std::string> LeftInTemporaryFolder() {
    std::vector<std::string> left = test::ListFolder(temporary_.dir().path());
    std::erase_if(left, [](const std::string& name) {
      return name.starts_with("book") || name.starts_with("kelvaro-test-");
    });
    return left;
  }

  OwnTemporaryFolder temporary_;
  int books_ = 0;
};

// Names as text, whatever they look like; numbers as the values the table
// shows, with its decimals (s1: "0", s2: "0.000").
TEST_F(WorkbookTest, HasARowPerLineWithTheNameAsTextAndTheNumbersAsNumbers) {
#ifdef _WIN32
  GTEST_SKIP() << "unzip reads the workbook on Linux; the Windows build's workbooks are compared with these";
#endif
  const std::string book = Write(
      "P1      ; 123; 45; 30;     105.234;  1.500;  90; 12; 10\r\n"
      "007     ;  -0;  0;  5;1234567890.123; -0.250;  89; 59; 59\r\n"
      "\"A;\"\"B\"\"   \";   1;  2;  3;       4.000;  5.000;   6;  7;  8\r\n"
      "        ;   1;  2;  3;       4.000;  5.000;   6;  7;  8\r\n"
      "1E5     ;   1;  2;  3;       4.000;  5.000;   6;  7;  8\r\n",
      TextEncoding::kSingleByte);
  const std::vector<std::string> numbers = {"1 s1", "2 s1", "3 s1", "4 s2", "5 s2", "6 s1", "7 s1", "8 s1"};
  std::vector<std::string> expected = {"A1 'P1'", "B1 123 s1", "C1 45 s1", "D1 30 s1", "E1 105.234 s2",
                                       "F1 1.5 s2", "G1 90 s1", "H1 12 s1", "I1 10 s1",
                                       "A2 '007'", "B2 -0 s1", "C2 0 s1", "D2 5 s1", "E2 1234567890.123 s2",
                                       "F2 -0.25 s2", "G2 89 s1", "H2 59 s1", "I2 59 s1",
                                       "A3 'A;\"B\"'"};
  const char* const columns = "BCDEFGHI";
  for (int row : {3, 4, 5}) {
    if (row == 5) expected.push_back("A5 '1E5'");
    for (int i = 0; i < 8; ++i) expected.push_back(columns[i] + std::to_string(row) + " " + numbers[i]);
  }
  EXPECT_EQ(Cells(book), expected);

  const std::string styles = ReadWorkbookPart(book, "xl/styles.xml").value_or("");
  EXPECT_NE(styles.find("<cellXfs count=\"3\">"), std::string::npos) << styles;
  EXPECT_NE(styles.find("formatCode=\"0\""), std::string::npos) << styles;
  EXPECT_NE(styles.find("formatCode=\"0.000\""), std::string::npos) << styles;
  const std::string workbook = ReadWorkbookPart(book, "xl/workbook.xml").value_or("");
  EXPECT_NE(workbook.find("<sheet name=\"st1.asc\""), std::string::npos) << workbook;
  // Each column a character wider than its widest entry: 14 characters in E.
  const std::string sheet = ReadWorkbookPart(book, "xl/worksheets/sheet1.xml").value_or("");
  EXPECT_NE(sheet.find("<col min=\"5\" max=\"5\" width=\"15.7"), std::string::npos) << sheet;
}

TEST_F(WorkbookTest, NamesAreLettersOfTheSourcesEncoding) {
#ifdef _WIN32
  GTEST_SKIP() << "unzip reads the workbook on Linux";
#endif
  const std::string line_end = ";   1;  2;  3;       4.000;  5.000;   6;  7;  8\r\n";
  const std::string single_byte = Write("\xD2\xEE\xF7\xEA\xE0\xB9" "1 " + line_end + "A\x98     " + line_end,
                                        TextEncoding::kSingleByte);
  const std::string utf8 = Write("Точка№1 " + line_end + "_x0041_ " + line_end + std::string("N\0L     ", 8) + line_end,
                                 TextEncoding::kUtf8);
  const auto names = [](const std::vector<std::string>& cells) {
    std::vector<std::string> a;
    for (const std::string& cell : cells) {
      if (cell[0] == 'A') a.push_back(cell);
    }
    return a;
  };
  EXPECT_EQ(names(Cells(single_byte)), (std::vector<std::string>{"A1 'Точка№1'", "A2 'A\xEF\xBF\xBD'"}));
  // The XML's escape is kept from reading as the letter it codes; NUL,
  // which no cell holds, shows as U+FFFD.
  EXPECT_EQ(names(Cells(utf8)),
            (std::vector<std::string>{"A1 'Точка№1'", "A2 '_x005F_x0041_'", "A3 'N\xEF\xBF\xBDL'"}));
}

// Qt takes the user's locale; a Russian one writes printf's numbers with a comma.
TEST_F(WorkbookTest, NumbersKeepTheirPointInALocaleWithADecimalComma) {
#ifdef _WIN32
  GTEST_SKIP() << "unzip reads the workbook on Linux";
#endif
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, kRussian), nullptr) << "scripts/install-deps.sh generates this locale";
  std::string book;
  try {
    book = Write("P1      ; 123; 45; 30;     105.234;  1.500;  90; 12; 10\r\n"
                 "P2      ; 123; 45; 30;     105.234;  1.500;  90; 12; 10\r\n",
                 TextEncoding::kSingleByte);
  } catch (...) {
    std::setlocale(LC_ALL, previous.c_str());
    throw;
  }
  std::setlocale(LC_ALL, previous.c_str());
  const std::vector<std::string> cells = Cells(book);
  ASSERT_EQ(cells.size(), 18u);
  EXPECT_EQ(cells[4], "E1 105.234 s2");
  EXPECT_EQ(cells[13], "E2 105.234 s2");
}

// The workbook goes to `write` only whole: a failure while it is made, or a
// table longer than a sheet, sends nothing and leaves nothing behind.
TEST_F(WorkbookTest, NothingGoesOutOfAWorkbookThatIsNotWhole) {
  const std::string line = "P1      ; 123; 45; 30;     105.234;  1.500;  90; 12; 10\r\n";
  bool written = false;
  const auto write = [&](std::string_view) { written = true; };
  const auto single_byte = [] { return TextEncoding::kSingleByte; };

  EXPECT_THROW(WriteWorkbook(
                   "st1.asc", single_byte,
                   [&](TableWorkbook& book) {
                     book.Add(line);
                     throw IoError(106);
                   },
                   write),
               IoError);
  EXPECT_THROW(WriteWorkbook(
                   "st1.asc", single_byte, [&](TableWorkbook& book) { book.Add(line + "no line of the table\r\n"); },
                   write),
               std::invalid_argument);

  // The limit tried on a sheet of three rows: it takes them all and refuses the fourth.
  constexpr std::size_t kFewRows = 3;
  std::size_t rows = 0;
  EXPECT_THROW(WriteWorkbook(
                   "st1.asc", single_byte,
                   [&](TableWorkbook& book) {
                     book.Add(line + line);
                     book.Add(line);
                     rows = book.rows();
                     book.Add(line);
                   },
                   write, kFewRows),
               TooManyRecordsError);
  EXPECT_EQ(rows, kFewRows);
  EXPECT_FALSE(written);
  EXPECT_EQ(LeftInTemporaryFolder(), std::vector<std::string>{});
}

// The sheet's own limit, on a whole sheet of 1,048,576 rows: about 15 s, so
// run only with KELVARO_LONG_TESTS=1 in the environment.
TEST_F(WorkbookTest, AWholeSheetTakesNoRecordMore) {
  const char* long_tests = std::getenv("KELVARO_LONG_TESTS");
  if (long_tests == nullptr || std::string_view(long_tests) != "1") GTEST_SKIP() << "KELVARO_LONG_TESTS=1 runs it";
  const std::string line = "P1      ; 123; 45; 30;     105.234;  1.500;  90; 12; 10\r\n";
  std::string lines;
  for (int i = 0; i < 4096; ++i) lines += line;
  std::size_t rows = 0;
  EXPECT_THROW(WriteWorkbook(
                   "st1.asc", [] { return TextEncoding::kSingleByte; },
                   [&](TableWorkbook& book) {
                     while (book.rows() < kMaxSheetRows) book.Add(lines);
                     rows = book.rows();
                     book.Add(line);
                   },
                   [](std::string_view) { FAIL() << "a workbook that is not whole went out"; }),
               TooManyRecordsError);
  EXPECT_EQ(rows, kMaxSheetRows);
  EXPECT_EQ(LeftInTemporaryFolder(), std::vector<std::string>{});
}

// A bitwise CRC-32 (the zip's), written apart from the checker's zlib.
std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void Put(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A zip of stored (unpacked) parts, each with its own true size and CRC, as
// PKWARE's APPNOTE lays it out.
std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& parts) {
  std::string zip;
  std::string directory;
  for (const auto& [name, data] : parts) {
    const auto offset = static_cast<std::uint32_t>(zip.size());
    const auto size = static_cast<std::uint32_t>(data.size());
    Put(zip, 0x04034b50, 4), Put(zip, 20, 2), Put(zip, 0, 2), Put(zip, 0, 2), Put(zip, 0, 4);
    Put(zip, Crc32(data), 4), Put(zip, size, 4), Put(zip, size, 4), Put(zip, name.size(), 2), Put(zip, 0, 2);
    zip += name + data;
    Put(directory, 0x02014b50, 4), Put(directory, 20, 2), Put(directory, 20, 2), Put(directory, 0, 2);
    Put(directory, 0, 2), Put(directory, 0, 4), Put(directory, Crc32(data), 4), Put(directory, size, 4);
    Put(directory, size, 4), Put(directory, name.size(), 2), Put(directory, 0, 2), Put(directory, 0, 2);
    Put(directory, 0, 2), Put(directory, 0, 2), Put(directory, 0, 4), Put(directory, offset, 4);
    directory += name;
  }
  const auto directory_offset = static_cast<std::uint32_t>(zip.size());
  zip += directory;
  Put(zip, 0x06054b50, 4), Put(zip, 0, 2), Put(zip, 0, 2), Put(zip, parts.size(), 2), Put(zip, parts.size(), 2);
  Put(zip, directory.size(), 4), Put(zip, directory_offset, 4), Put(zip, 0, 2);
  return zip;
}

// Whether CheckWorkbookWhole takes `bytes` for a whole workbook of `rows` rows.
bool TakenForWhole(const std::string& bytes, std::size_t rows) {
  const TempDir dir;
  WriteFile(dir / "book.xlsx", bytes);
  const UniqueFile file(std::fopen((dir / "book.xlsx").c_str(), "rb"));
  try {
    CheckWorkbookWhole(file.get(), rows);
    return true;
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), 101);
    return false;
  }
}

// A workbook is handed on only when it is proven whole: a file cut anywhere,
// a byte changed in a part, a sheet whose rows stop short of the last record
// (as a failed write of the library's copy leaves it, with a CRC of what is
// left) are each a full disk's error.
TEST_F(WorkbookTest, OnlyAWholeWorkbookPassesItsCheck) {
  const std::string line = "P1      ; 123; 45; 30;     105.234;  1.500;  90; 12; 10\r\n";
  std::string table;
  for (int i = 0; i < 300; ++i) table += line;
  std::string book;
  WriteWorkbook(
      "st1.asc", [] { return TextEncoding::kSingleByte; }, [&](TableWorkbook& workbook) { workbook.Add(table); },
      [&](std::string_view piece) { book += piece; });
  EXPECT_TRUE(TakenForWhole(book, 300));
  EXPECT_FALSE(TakenForWhole(book, 301));
  for (const std::size_t cut : {std::size_t{0}, std::size_t{30}, book.size() / 3, book.size() / 2, book.size() - 23,
                                book.size() - 1}) {
    EXPECT_FALSE(TakenForWhole(book.substr(0, cut), 300)) << "cut at " << cut;
  }
  std::string changed = book;
  changed[book.size() / 2] = static_cast<char>(changed[book.size() / 2] ^ 0x55);
  EXPECT_FALSE(TakenForWhole(changed, 300));

  const std::string rows = "<worksheet><sheetData><row r=\"1\" spans=\"1:9\"></row><row r=\"2\" spans=\"1:9\"></row>";
  const std::string end = "</sheetData></worksheet>\n";
  EXPECT_TRUE(TakenForWhole(StoredZip({{"[Content_Types].xml", "<Types/>"}, {std::string(kSheetPart), rows + end}}), 2));
  EXPECT_FALSE(TakenForWhole(StoredZip({{std::string(kSheetPart), rows.substr(0, rows.size() - 20)}}), 2));
  EXPECT_FALSE(TakenForWhole(StoredZip({{std::string(kSheetPart), rows + end}}), 3));
  EXPECT_FALSE(TakenForWhole(StoredZip({{"xl/workbook.xml", rows + end}}), 2));
}

// The window's save: a workbook in place of the earlier one only when whole,
// and a result that is a symbolic link replaced as a link.
TEST_F(WorkbookTest, SavingReplacesTheResultOnlyWhenWhole) {
  const TempDir dir;
  const std::string result = dir / "st1.asc.xlsx";
  WriteFile(result, "an earlier workbook");
  EXPECT_THROW(SaveTableAsWorkbook("not a line of the table\r\n", TextEncoding::kSingleByte, "st1.asc", result),
               std::invalid_argument);
  EXPECT_EQ(ReadFile(result), "an earlier workbook");
  EXPECT_EQ(test::ListFolder(dir.path()), std::vector<std::string>{"st1.asc.xlsx"});

  SaveTableAsWorkbook("P1      ; 123; 45; 30;     105.234;  1.500;  90; 12; 10\r\n", TextEncoding::kSingleByte,
                      "st1.asc", result);
  EXPECT_EQ(ReadFile(result).substr(0, 2), "PK");  // a zip
  EXPECT_EQ(LeftInTemporaryFolder(), std::vector<std::string>{});
#ifdef _WIN32
  // A workbook that Excel shows is held open: it stays as it was until closed.
  WriteFile(result, "an earlier workbook");
  std::optional<test::HeldOpen> held(std::in_place, result);
  EXPECT_THROW(SaveTableAsWorkbook("P1      ; 123; 45; 30;     105.234;  1.500;  90; 12; 10\r\n",
                                   TextEncoding::kSingleByte, "st1.asc", result),
               FileInUseError);
  EXPECT_EQ(ReadFile(result), "an earlier workbook");
  EXPECT_EQ(test::ListFolder(dir.path()), std::vector<std::string>{"st1.asc.xlsx"});
  held.reset();
  SaveTableAsWorkbook("P1      ; 123; 45; 30;     105.234;  1.500;  90; 12; 10\r\n", TextEncoding::kSingleByte,
                      "st1.asc", result);
  EXPECT_EQ(ReadFile(result).substr(0, 2), "PK");
#else
  const std::string target = dir / "someone_else.txt";
  WriteFile(target, "not ours");
  std::filesystem::remove(result);
  std::filesystem::create_symlink(target, result);
  SaveTableAsWorkbook("P1      ; 123; 45; 30;     105.234;  1.500;  90; 12; 10\r\n", TextEncoding::kSingleByte,
                      "st1.asc", result);
  EXPECT_FALSE(std::filesystem::is_symlink(result));
  EXPECT_EQ(ReadFile(target), "not ours");
#endif
}

}  // namespace
}  // namespace kelvaro

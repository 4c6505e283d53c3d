// A line of the CSV table taken apart into a spreadsheet's cells, and the
// Windows-1251 letters a single-byte source's names are read in.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <string>

#include "convert/number_text.h"
#include "convert/record.h"
#include "convert/table_cells.h"
#include "convert/windows_1251.h"

namespace kelvaro {
namespace {

using namespace std::string_literals;

struct CellsCase {
  // Becomes the suffix of the test's name through the lambda that closes the instantiation, so it
  // must be unique and hold only letters, digits and underscores.
  const char* name;
  std::string line;
  std::string cell_name;
  std::array<const char*, kNumberCount> texts;
  std::array<double, kNumberCount> values;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CellsCase.
void PrintTo(const CellsCase& c, std::ostream* out) { *out << c.name << " [" << c.line << "]"; }

class TableCellsTest : public ::testing::TestWithParam<CellsCase> {};

TEST_P(TableCellsTest, TakesTheLineApart) {
  const CellsCase& c = GetParam();
  TableCells cells;
  // Stops the test on a refusal, since the cells checked below mean something only after a
  // successful split.
  ASSERT_TRUE(SplitTableLine(c.line, cells));
  EXPECT_EQ(cells.name, c.cell_name);
  for (std::size_t i = 0; i < kNumberCount; ++i) {
    EXPECT_EQ(cells.number_texts[i], c.texts[i]) << "number " << i + 1;
    // Exactly the value of the printed text: -0 keeps its sign.
    EXPECT_EQ(cells.numbers[i], c.values[i]) << "number " << i + 1;
    // -0.0 == 0.0 holds, so the comparison above would pass even with the sign lost; signbit is
    // what tells "-0" from "0".
    EXPECT_EQ(std::signbit(cells.numbers[i]), std::signbit(c.values[i])) << "number " << i + 1;
  }
}

// In the quoted case the semicolon inside the quotes belongs to the name, each doubled quote
// stands for one, and the padding before the closing quote is dropped, which leaves A;"B". The
// name 007 keeps its zeros because it stays text, while 1.500 is kept both as that text and as the
// value 1.5.
INSTANTIATE_TEST_SUITE_P(
    Lines, TableCellsTest,
    ::testing::Values(
        CellsCase{"TheExample", "P1      ; 123; 45; 30;     105.234;  1.500;  90; 12; 10", "P1",
                  {"123", "45", "30", "105.234", "1.500", "90", "12", "10"},
                  {123, 45, 30, 105.234, 1.5, 90, 12, 10}},
        CellsCase{"NamesThatLookLikeNumbersStayText", "007     ;   1;  2;  3;       4.000;  5.000;   6;  7;  8", "007",
                  {"1", "2", "3", "4.000", "5.000", "6", "7", "8"},
                  {1, 2, 3, 4, 5, 6, 7, 8}},
        CellsCase{"QuotedNameWithSeparatorAndQuotes", "\"A;\"\"B\"\"    \";   1;  2;  3;       4.000;  5.000;   6;  7;  8",
                  "A;\"B\"", {"1", "2", "3", "4.000", "5.000", "6", "7", "8"}, {1, 2, 3, 4, 5, 6, 7, 8}},
        CellsCase{"NoName", "        ;   1;  2;  3;       4.000;  5.000;   6;  7;  8", "",
                  {"1", "2", "3", "4.000", "5.000", "6", "7", "8"},
                  {1, 2, 3, 4, 5, 6, 7, 8}},
        CellsCase{"InnerBlanksOfTheNameStay", "Pt  A\tB ;   1;  2;  3;       4.000;  5.000;   6;  7;  8", "Pt  A\tB",
                  {"1", "2", "3", "4.000", "5.000", "6", "7", "8"},
                  {1, 2, 3, 4, 5, 6, 7, 8}},
        CellsCase{"NegativeZeroAndWideValues", "X       ;  -0;  0;100000;1234567890.123; -0.250;  -1; 59; 60", "X",
                  {"-0", "0", "100000", "1234567890.123", "-0.250", "-1", "59", "60"},
                  {-0.0, 0, 100000, 1234567890.123, -0.25, -1, 59, 60}}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(TableCellsTest, RefusesWhatIsNoLineOfTheTable) {
  const std::string lines[] = {
      "",
      "P1      ; 123; 45; 30;     105.234;  1.500;  90; 12",          // eight fields
      "P1      ; 123; 45; 30;     105.234;  1.500;  90; 12; 10; 11",  // ten
      "P1      ; 123; 45; 30;     105,234;  1,500;  90; 12; 10",      // decimal comma
      "P1      ; 123; 45; 30;            ;  1.500;  90; 12; 10",      // an empty number
      "\"P1     ; 123; 45; 30;     105.234;  1.500;  90; 12; 10",     // a quote never closed
      "\"P1\"x  ; 123; 45; 30;     105.234;  1.500;  90; 12; 10",     // text after the quotes
  };
  for (const std::string& line : lines) {
    // Only the result is checked: what a refused line leaves in the cells is not pinned here, so
    // callers should not rely on it.
    TableCells cells;
    EXPECT_FALSE(SplitTableLine(line, cells)) << line;
  }
}

// The cells of a table line hold what the normalized line shows: the same
// name, and each number of the same value, as both tables round alike (the
// normalized "-0" of -0.4 reads back as a zero the table writes as "0").
TEST(TableCellsTest, ShowWhatTheNormalizedLineShows) {
  // The first name holds a semicolon and a quote, the second is Windows-1251 bytes, and 1E5 is a
  // name that would also read as a number.
  const std::string sources[] = {"A;\"B 0.2345 2.5 -0.4 7 1e3 0.0005 89 59.5 60",
                                 "\xD2\xEE\xF7\xEA\xE0 1 2 3 4 5 6 7 8", "1E5 1 2 3 4 5 6 7 8",
                                 "NAME_LONGER 1 2 3 4 5 6 7 8"};
  for (const std::string& source : sources) {
    SourceRecord record;
    ASSERT_TRUE(ReadSourceRecord(source, 1, record));
    std::string normalized;
    AppendNormalizedLine(record, TextEncoding::kSingleByte, normalized);
    std::string line;
    AppendTableLine(normalized, 1, TextEncoding::kSingleByte, TableFormat{}, line);
    TableCells cells;
    ASSERT_TRUE(SplitTableLine(line, cells)) << line;
    // The name is cut to kNameWidth before comparing, so a longer one is expected shortened in the
    // table.
    EXPECT_EQ(cells.name, std::string(record.name.substr(0, kNameWidth))) << line;
    // Starts past the fixed-width name field, so that the name 1E5 is not taken for the first
    // number; NextToken then moves pos on from number to number.
    std::size_t pos = kNameWidth;
    for (std::size_t i = 0; i < kNumberCount; ++i) {
      double shown = 0;
      ASSERT_TRUE(ParseNumber(NextToken(normalized, pos), shown));
      // The sign of a zero is left unchecked on purpose of the rule above: -0 and 0 compare equal
      // here.
      EXPECT_EQ(cells.numbers[i], shown) << line << ", number " << i + 1;
    }
  }
}

TEST(Windows1251Test, ReadsEachByteAsItsLetter) {
  EXPECT_EQ(Windows1251ToUnicode(0x41), u'A');
  EXPECT_EQ(Windows1251ToUnicode(0xC0), u'А');
  EXPECT_EQ(Windows1251ToUnicode(0xFF), u'я');
  // А to я fill 0xC0 to 0xFF in order, but Ё and ё stand outside that run, so a fixed offset alone
  // would miss them.
  EXPECT_EQ(Windows1251ToUnicode(0xA8), u'Ё');
  EXPECT_EQ(Windows1251ToUnicode(0xB8), u'ё');
  EXPECT_EQ(Windows1251ToUnicode(0xB9), u'№');
  // 0x98 has no character in Windows-1251 and comes back as the replacement character U+FFFD.
  EXPECT_EQ(Windows1251ToUnicode(0x98), u'\uFFFD');

  std::string utf8;
  // The literal is split after \xB9 because a hex escape takes in every hex digit that follows, so
  // the 1 would become part of it.
  AppendWindows1251AsUtf8("\xD2\xEE\xF7\xEA\xE0 \xB9" "1 \x88 \x98", utf8);
  EXPECT_EQ(utf8, "Точка №1 € \xEF\xBF\xBD");
}

}  // namespace
}  // namespace kelvaro

// The three steps of one record: source line to record, record to normalized
// line, normalized line to table line.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "convert/io_error.h"
#include "convert/record.h"

namespace kelvaro {
namespace {

using namespace std::string_literals;

// One input line with both texts it must become. The normalized text is the expected result of the
// second step and the input of the third, so a change to the fixed column widths alters both
// expected strings of a row.
struct RecordCase {
  const char* name;
  std::string source;
  TextEncoding encoding;
  std::string normalized;  // empty for a blank line
  std::string table;
};

// GoogleTest finds this overload through the namespace of the argument, so it has to stay beside
// the struct. A failing row then shows its name and source line.
void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name << " [" << c.source << "]"; }

class RecordTest : public ::testing::TestWithParam<RecordCase> {};

// Runs the steps in sequence, each on the real output of the one before it.
TEST_P(RecordTest, GoesFromSourceToNormalizedToTableLine) {
  const RecordCase& c = GetParam();
  SourceRecord record;
  const bool read = ReadSourceRecord(c.source, 1, record);
  // An empty expected text doubles as the expected return value: a blank line makes
  // ReadSourceRecord return false, not throw. The assertion is fatal because an unread record must
  // not be formatted.
  ASSERT_EQ(read, !c.normalized.empty());
  if (!read) return;
  std::string normalized;
  AppendNormalizedLine(record, c.encoding, normalized);
  EXPECT_EQ(normalized, c.normalized);
  std::string table;
  // The table line is made from the normalized text alone, not from the record, so digits lost to
  // rounding in the second step are gone here too: 359.5 arrives as 360.
  AppendTableLine(normalized, 1, c.encoding, TableFormat{}, table);
  EXPECT_EQ(table, c.table);
}

constexpr auto kUtf8 = TextEncoding::kUtf8;
constexpr auto kSingleByte = TextEncoding::kSingleByte;

// The normalized fields are 8 letters for the name, then widths 4, 3, 3, 10, 7, 4, 3 and 3; the
// table widens the fourth number to 12. Halves round away from zero, so 0.5 gives 1 and 2.5 gives
// 3, while -0.25 is -0 in the normalized line and 0 in the table. A quoted name keeps its padding
// inside the quotes. Name width counts letters in UTF-8 but bytes in a single-byte encoding, which
// is why \xd2\xb9 is cut in two there.
INSTANTIATE_TEST_SUITE_P(
    Records, RecordTest,
    ::testing::Values(
        RecordCase{"TheExample", "P1 123 45 30 105.234 1.5 90 12 10", kSingleByte,
                   "P1       123 45 30   105.234  1.500  90 12 10",
                   "P1      ; 123; 45; 30;     105.234;  1.500;  90; 12; 10"},
        RecordCase{"SpacesAndTabsAroundTheColumns", " \tP1   123  45 30 105.234\t 1.5  90 12 10 \t", kSingleByte,
                   "P1       123 45 30   105.234  1.500  90 12 10",
                   "P1      ; 123; 45; 30;     105.234;  1.500;  90; 12; 10"},
        RecordCase{"BlankLine", " \t\0 "s, kSingleByte, "", ""},
        RecordCase{"NumericName", "1001 1 2 3 4 5 6 7 8", kSingleByte, "1001       1  2  3     4.000  5.000   6  7  8",
                   "1001    ;   1;  2;  3;       4.000;  5.000;   6;  7;  8"},
        RecordCase{"NameOfSeveralWordsAsItStands", "Pt  A\tB 1 2 3 4 5 6 7 8", kSingleByte,
                   "Pt  A\tB    1  2  3     4.000  5.000   6  7  8",
                   "Pt  A\tB ;   1;  2;  3;       4.000;  5.000;   6;  7;  8"},
        RecordCase{"LongNameCutToEightBytes", "STATION_NORTH 1 2 3 4 5 6 7 8", kSingleByte,
                   "STATION_   1  2  3     4.000  5.000   6  7  8",
                   "STATION_;   1;  2;  3;       4.000;  5.000;   6;  7;  8"},
        RecordCase{"Utf8NameKeepsEightLetters", "Точка1 1 2 3 4 5 6 7 8", kUtf8,
                   "Точка1     1  2  3     4.000  5.000   6  7  8",
                   "Точка1  ;   1;  2;  3;       4.000;  5.000;   6;  7;  8"},
        RecordCase{"Utf8NameCutAfterEightLetters", "Репер12345 1 2 3 4 5 6 7 8", kUtf8,
                   "Репер123   1  2  3     4.000  5.000   6  7  8",
                   "Репер123;   1;  2;  3;       4.000;  5.000;   6;  7;  8"},
        RecordCase{"SingleByteNameCutAtEightBytes", "ABCDEFG\xd2\xb9 1 2 3 4 5 6 7 8", kSingleByte,
                   "ABCDEFG\xd2   1  2  3     4.000  5.000   6  7  8",
                   "ABCDEFG\xd2;   1;  2;  3;       4.000;  5.000;   6;  7;  8"},
        RecordCase{"NameWithSeparatorAndQuotes", "a;\"b\" 1 2 3 4 5 6 7 8", kSingleByte,
                   "a;\"b\"      1  2  3     4.000  5.000   6  7  8",
                   "\"a;\"\"b\"\"   \";   1;  2;  3;       4.000;  5.000;   6;  7;  8"},
        RecordCase{"RoundingHalvesAwayFromZero", "R 359.5 59.49 0.5 0.0005 -0.4 -1 -0.25 2.5", kSingleByte,
                   "R        360 59  1     0.001 -0.400  -1 -0  3",
                   "R       ; 360; 59;  1;       0.001; -0.400;  -1;  0;  3"},
        RecordCase{"NumbersInEveryForm", "X +1 .5 5. 1e1 -2E-1 0.4999 007 1e-999", kSingleByte,
                   "X          1  1  5    10.000 -0.200   0  7  0",
                   "X       ;   1;  1;  5;      10.000; -0.200;   0;  7;  0"},
        RecordCase{"AWideFirstNumberStandsApartByItsPlace", "STATION_ 10000 2 3 4 5 6 7 8", kSingleByte,
                   "STATION_10000  2  3     4.000  5.000   6  7  8",
                   "STATION_;10000;  2;  3;       4.000;  5.000;   6;  7;  8"}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// A line that must throw, with the details the error has to carry. The token is empty where no
// single word is to blame, as with a missing name or merged records.
struct RefusedCase {
  std::string line;
  RecordFault fault;
  std::string token;
  std::size_t number;  // which number the token stands for
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << "[" << c.line << "]"; }

class RefusedRecordTest : public ::testing::TestWithParam<RefusedCase> {};

// Every refusal carries its line, and what the window needs to say why.
TEST_P(RefusedRecordTest, IsRefusedWithItsLineAndWhy) {
  const RefusedCase& c = GetParam();
  SourceRecord record;
  try {
    // 17 is an arbitrary line number that differs from the other expected values, so the check
    // below shows that the caller's number reaches the error.
    ReadSourceRecord(c.line, 17, record);
    FAIL() << "read [" << c.line << "]";
  } catch (const IoError& e) {
    // Code and text are the same for every refusal; only the fault, token and number tell the rows
    // apart.
    EXPECT_EQ(e.code(), 106);
    EXPECT_STREQ(e.what(), "Invalid input");
    EXPECT_EQ(e.line(), 17u);
    EXPECT_EQ(e.fault(), c.fault);
    EXPECT_EQ(e.token(), c.token);
    EXPECT_EQ(e.number(), c.number);
  }
}

// One digit more than the longest token accepted; the test with 255 digits holds the other side of
// the limit.
const std::string k256Nines(256, '9');

// Numbers are matched from the end of the line, the last word being number 8. In "1 2 3" the words
// fill 8, 7 and 6, so number 5 is the one reported missing, with no token. With "P1" and seven
// numbers, P1 itself lands on number 1. Each number needs a space before it, so a tab there is a
// fault even though it separates words. Eight numbers in a row within the name mean merged
// records, also when a tab precedes the first of them.
INSTANTIATE_TEST_SUITE_P(
    Lines, RefusedRecordTest,
    ::testing::Values(
        // A numeric name with its last number missing would shift every column.
        RefusedCase{"1014 65 30 7 34.713 1.600 94 6", RecordFault::kNoName, "", 0},
        RefusedCase{"  1 2 3 4 5 6 7 8  ", RecordFault::kNoName, "", 0},
        RefusedCase{"P1 1 2 3 4 5 6 7", RecordFault::kTooFewNumbers, "P1", 1},
        RefusedCase{"Pt A 1 2 3 4 5 6 7", RecordFault::kTooFewNumbers, "A", 1},
        RefusedCase{"1 2 3", RecordFault::kTooFewNumbers, "", 5},
        RefusedCase{"hello world", RecordFault::kTooFewNumbers, "world", 8},
        RefusedCase{"P1 1 2 3 4,5 6 7 8 9", RecordFault::kDecimalComma, "4,5", 4},
        RefusedCase{"P1 1 2 3 4 5 6 7,5", RecordFault::kDecimalComma, "7,5", 8},
        RefusedCase{"P1 1 2 3 abc 5 6 7 8", RecordFault::kNotANumber, "abc", 4},
        RefusedCase{"P1 1 2 3 4 5 6 7 N", RecordFault::kNotANumber, "N", 8},
        RefusedCase{"P1 1 2 3 4 1e999 6 7 8", RecordFault::kOutOfRange, "1e999", 5},
        RefusedCase{"P1 1 2 3 4 5 6 7 " + k256Nines, RecordFault::kTooLong, k256Nines, 8},
        RefusedCase{"P1\t1\t2\t3\t4\t5\t6\t7\t8", RecordFault::kNoSpace, "8", 8},
        RefusedCase{"P1 1 2 3 4 5 6 7\t8", RecordFault::kNoSpace, "8", 8},
        RefusedCase{"P1\t1 2 3 4 5 6 7 8", RecordFault::kNoSpace, "1", 1},
        RefusedCase{"P1 1 2 3 4 5 6 7 8;", RecordFault::kNotANumber, "8;", 8},
        // A lost line break: the first record's numbers stand in the name.
        RefusedCase{"1001 213 8 58 111.913 1.300 90 13 9 1002 142 59 42 216.593 1.5 85 46 44",
                    RecordFault::kMergedRecords, "", 0},
        RefusedCase{"A 1 2 3 4 5 6 7 8 B 1 2 3 4 5 6 7 8", RecordFault::kMergedRecords, "", 0},
        RefusedCase{"A\t1 2 3 4 5 6 7 8 B 1 2 3 4 5 6 7 8", RecordFault::kMergedRecords, "", 0}));

// Seven numbers in a row are still a name, however odd.
TEST(RecordTest, FewerThanEightNumbersInANameAreAName) {
  SourceRecord record;
  ASSERT_TRUE(ReadSourceRecord("A 1 2 3 4 5 6 7 B 1 2 3 4 5 6 7 8", 1, record));
  EXPECT_EQ(record.name, "A 1 2 3 4 5 6 7 B");
  // Ten words, of which the last eight are the numbers, so 54 falls to the name. The record is
  // reused on purpose of the same test, and the earlier name must be replaced, not extended.
  ASSERT_TRUE(ReadSourceRecord("K1 54 44 24 77.589 2 99 4 25 0", 1, record));
  EXPECT_EQ(record.name, "K1 54");
}

TEST(RecordTest, ATokenOf255DigitsIsStillANumber) {
  SourceRecord record;
  EXPECT_TRUE(ReadSourceRecord("P1 1 2 3 4 5 6 7 " + std::string(255, '9'), 1, record));
}

// The error names the value that filled its column, which the user mends.
TEST(RecordTest, AValueThatFilledItsFieldJoinsItsNeighbourAndIsRefused) {
  // The expected token is the value as the normalized line spells it: 123456.5 is reported as
  // 123456.500, whose ten characters fill the ten-wide field and leave no space after the 5 before
  // it.
  const struct {
    const char* source;
    std::string token;
    std::size_t number;
  } kCases[] = {
      {"P2 200 1000 5 12 0 89 59 59", "1000", 2},
      {"P2 200 0 5 1234567.891 0 89 59 59", "1234567.891", 4},
      {"P2 200 0 5 12 0 89 59 -100", "-100", 8},
      {"P2 10000 0 5 12 0 1000 59 59", "1000", 6},  // a wide first number is no fault
      {"Точка 200 0 5 12 123456.5 89 59 59", "123456.500", 5},
  };
  for (const auto& [source, token, number] : kCases) {
    SourceRecord record;
    // Reading and normalizing both accept these values; the width is judged only when the
    // normalized line is taken apart again. A wide first number passes because the name before it
    // ends at a known place, so the row with 10000 blames number 6, where 1000 fills a field of
    // four.
    ASSERT_TRUE(ReadSourceRecord(source, 2, record));
    std::string normalized;
    AppendNormalizedLine(record, TextEncoding::kUtf8, normalized);
    // Text already present stands for the lines converted earlier, which a refusal must leave
    // untouched.
    std::string table = "kept";
    try {
      AppendTableLine(normalized, 2, TextEncoding::kUtf8, TableFormat{}, table);
      // Non-fatal, so the remaining rows still run after one is wrongly accepted.
      ADD_FAILURE() << "converted [" << normalized << "]";
    } catch (const IoError& e) {
      EXPECT_EQ(e.code(), 106);
      EXPECT_EQ(e.line(), 2u);
      EXPECT_EQ(e.fault(), RecordFault::kTooWide) << normalized;
      EXPECT_EQ(e.token(), token) << normalized;
      EXPECT_EQ(e.number(), number) << normalized;
    }
    EXPECT_EQ(table, "kept") << "a refused line appends nothing";
  }
}

TEST(RecordTest, TheTableFormatSetsTheSeparatorAndTheDecimalMark) {
  // The name holds both a semicolon and a comma, to show that quoting follows the chosen separator
  // and that the decimal mark is changed in the numbers only.
  const std::string normalized = "a;b,c    123 45 30   105.234  1.500  90 12 10";
  std::string comma;
  AppendTableLine(normalized, 1, TextEncoding::kSingleByte, TableFormat{';', ','}, comma);
  EXPECT_EQ(comma, "\"a;b,c   \"; 123; 45; 30;     105,234;  1,500;  90; 12; 10");
  std::string tabs;
  AppendTableLine(normalized, 1, TextEncoding::kSingleByte, TableFormat{'\t', '.'}, tabs);
  // With a tab as separator the semicolon in the name is ordinary text, so the name stays
  // unquoted.
  EXPECT_EQ(tabs, "a;b,c   \t 123\t 45\t 30\t     105.234\t  1.500\t  90\t 12\t 10");
}

}  // namespace
}  // namespace kelvaro

// Leica GSI sources: the values of single words, the choice of the reader by
// content, and small hand-written sources converted in one pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "convert/csv_step.h"
#include "convert/gsi_value.h"
#include "convert/gsi_word.h"
#include "convert/io_error.h"
#include "convert/normalize_step.h"
#include "convert/pane_text.h"
#include "convert/source_records.h"
#include "convert/stream_conversion.h"
#include "convert/workspace.h"
#include "fuzz/checks.h"
#include "tests/support/gsi_fixtures.h"
#include "tests/support/test_files.h"

namespace kelvaro {
namespace {

// The one word of `block`.
GsiWord OnlyWord(const std::string& block) {
  // The word is returned even when these checks fail, since a function with a result can't use
  // ASSERT. The second Next must find nothing, so a block that splits into two words is caught
  // here and not taken for its first word.
  GsiBlockReader reader(block);
  GsiWord word;
  EXPECT_TRUE(reader.Next(word, 1)) << block;
  GsiWord none;
  EXPECT_FALSE(reader.Next(none, 1)) << block;
  return word;
}

// `block` is a whole block of one word, with the leading "*" when its data has 16 characters
// instead of 8. The three numbers are the expected angle after rounding and reduction to one
// circle.
struct AngleCase {
  const char* block;
  int degrees, minutes, seconds;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter. Without it
// a failure would print the raw bytes of the struct.
void PrintTo(const AngleCase& c, std::ostream* out) { *out << c.block; }

class GsiAngleTest : public ::testing::TestWithParam<AngleCase> {};

TEST_P(GsiAngleTest, GivesWholeSecondsRoundedHalfAwayFromZeroModulo360) {
  const AngleCase& c = GetParam();
  const DegreesMinutesSeconds angle = AngleOfWord(OnlyWord(c.block), 1);
  // Comparing the three parts separately also catches a lost carry, such as 60 seconds left
  // standing. For example 21.323+12345678 is 123.45678 degrees: 0.45678 * 60 = 27.4068 minutes,
  // and 0.4068 * 60 = 24.408 seconds, giving 123 27 24. The reduction has to hold after rounding
  // too: 359.99999 degrees rounds up to 360 and must come out as 0 0 0.
  EXPECT_EQ(angle.degrees, c.degrees);
  EXPECT_EQ(angle.minutes, c.minutes);
  EXPECT_EQ(angle.seconds, c.seconds);
}

// The expected angles were worked out with exact fractions. The halves below
// marked "double" are the ones a conversion through doubles rounds down.
INSTANTIATE_TEST_SUITE_P(
    Words, GsiAngleTest,
    ::testing::Values(
        // gon, 5 decimals
        AngleCase{"21.322+10000000", 90, 0, 0},
        AngleCase{"21.322+00001250", 0, 0, 41},        // 40.5"
        AngleCase{"21.322-00001250", 359, 59, 19},     // -40.5" -> -41"
        AngleCase{"21.322+00001249", 0, 0, 40},        // 40.4676"
        AngleCase{"21.322+00028750", 0, 15, 32},       // 931.5", double
        AngleCase{"21.322+01333332", 12, 0, 0},        // 11 59'59.9568": the carry into the degrees
        AngleCase{"*21.322+0000000039999999", 0, 0, 0},  // 359 59'59.9676"
        AngleCase{"*21.322+0000000050000000", 90, 0, 0},  // 500 gon
        // decimal degrees, 5 decimals
        AngleCase{"21.323+00000125", 0, 0, 5},  // 4.5"
        AngleCase{"21.323-00000125", 359, 59, 55},
        AngleCase{"21.323+00014125", 0, 8, 29},   // 508.5", double
        AngleCase{"21.323+00001665", 0, 1, 0},    // 59.94": the carry into the minutes
        AngleCase{"21.323+12345678", 123, 27, 24},
        AngleCase{"22.323+35999999", 0, 0, 0},
        AngleCase{"*22.323+0000000012345678", 123, 27, 24},
        // degrees, minutes and seconds packed DDD.MMSSs
        AngleCase{"21.324+27952530", 279, 52, 53},
        AngleCase{"21.324+35959596", 0, 0, 0},   // 359 59'59.6"
        AngleCase{"21.324+01059595", 11, 0, 0},  // 10 59'59.5"
        AngleCase{"21.324+01059594", 10, 59, 59},
        AngleCase{"21.324-00000005", 359, 59, 59},  // -0.5" -> -1"
        AngleCase{"21.324-00000000", 0, 0, 0},
        AngleCase{"*22.324+0000000009012345", 90, 12, 35},
        AngleCase{"*21.324+0000012345959595", 340, 0, 0},  // 123459 59'59.5"
        // mil (6400 to the circle), 4 decimals
        AngleCase{"22.325+16000000", 90, 0, 0},
        AngleCase{"22.325+00002000", 0, 0, 41},  // 40.5"
        AngleCase{"22.325-00002000", 359, 59, 19},
        AngleCase{"22.325+00014000", 0, 4, 44},   // 283.5", double
        AngleCase{"22.325+00177775", 1, 0, 0},    // 59'59.94375"
        AngleCase{"*22.325+0000000064000000", 0, 0, 0}));

// The expected value is text and not a number, so the digits written are checked as well: no
// padding zeros on the left, no trailing zeros in the fraction and no sign on zero.
struct MetresCase {
  const char* block;
  const char* metres;
};

void PrintTo(const MetresCase& c, std::ostream* out) { *out << c.block; }

class GsiMetresTest : public ::testing::TestWithParam<MetresCase> {};

TEST_P(GsiMetresTest, GivesTheValueAsAPlainDecimal) {
  const MetresCase& c = GetParam();
  // The buffer is passed to MetresOfWord and has to outlive `metres`, which is a view and is still
  // read by the checks below.
  char text[kMaxMetresText];
  const std::string_view metres = MetresOfWord(OnlyWord(c.block), 1, text);
  EXPECT_EQ(metres, c.metres);
  // The text must already be in the form PlainDecimalOf gives, so that normalizing it again
  // changes nothing.
  EXPECT_EQ(PlainDecimalOf(metres).text, metres);
}

// The last digit before the sign sets the decimals: 0 gives three, 6 gives four and 8 gives five,
// so 31..06+00123456 is 12.3456. The row of sixteen nines needs exact decimal handling: doubles of
// that size lie about 0.002 apart, so the last digit would be lost on the way through one.
INSTANTIATE_TEST_SUITE_P(Words, GsiMetresTest,
                         ::testing::Values(MetresCase{"31..00+00012345", "12.345"},
                                           MetresCase{"31..00-00012345", "-12.345"},
                                           MetresCase{"31..00+00000005", "0.005"},
                                           MetresCase{"31..06+00123456", "12.3456"},
                                           MetresCase{"31..06+00123450", "12.345"},
                                           MetresCase{"31..08+12345678", "123.45678"},
                                           MetresCase{"31..08+00000001", "0.00001"},
                                           MetresCase{"*31..08+0000000012345678", "123.45678"},
                                           MetresCase{"*31..00+9999999999999999", "9999999999999.999"},
                                           MetresCase{"87..10+00001500", "1.5"},
                                           MetresCase{"87..10-00001500", "-1.5"},
                                           MetresCase{"87..10+12000000", "12000"},
                                           MetresCase{"*87..10-0000000000000000", "0"}));

// `word` is the token the error must carry, which is not always a full word: when a blank stands
// inside the data, as in "87..10+0000 500", it ends at the blank.
struct RefusalCase {
  const char* block;
  RecordFault fault;
  const char* word;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.block; }

class GsiRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// A refusal is an exception, so the block goes through GsiRecords::Read as a whole and the error
// is checked for its line, its kind and the word it blames. Good words may stand before the bad
// one and must not be blamed.
TEST_P(GsiRefusalTest, RefusesTheWordWithItsLine) {
  const RefusalCase& c = GetParam();
  GsiRecords records;
  SourceRecord record;
  try {
    // The 7 is an arbitrary line number that has to come back unchanged in the error.
    records.Read(c.block, 7, record);
    // Reached only if Read returns without throwing, in which case the test fails whatever the
    // result was.
    FAIL() << "read";
  } catch (const IoError& e) {
    // The code is the same for the whole table of cases; the fault below is what tells the reasons
    // apart.
    EXPECT_EQ(e.code(), 106);
    EXPECT_EQ(e.line(), 7u);
    EXPECT_EQ(e.fault(), c.fault);
    // A "*" that opens the block marks its word size and is not part of the token, so
    // "*87..11+..." is reported without it. A "*" in front of a later word is itself the mistake
    // and stays in the token.
    EXPECT_EQ(e.token(), c.word);
  }
}

constexpr auto kMalformed = RecordFault::kGsiMalformedWord;
constexpr auto kNotANumber = RecordFault::kGsiNotANumber;
constexpr auto kUnknownUnit = RecordFault::kGsiUnknownUnit;
constexpr auto kFeet = RecordFault::kGsiFeet;

// The word size is fixed for the whole block: a 16-character word in a plain block and an
// 8-character word in a "*" block are both malformed. In the packed unit 4 the minutes and seconds
// must stay below 60, so 22.324+09075000, which reads 90 degrees 75 minutes, is refused as no
// number.
INSTANTIATE_TEST_SUITE_P(
    Words, GsiRefusalTest,
    ::testing::Values(
        RefusalCase{"110001+00000P01 31..00+--------", kNotANumber, "31..00+--------"},
        RefusalCase{"110001+00000P01 21.322+1000A000", kNotANumber, "21.322+1000A000"},
        RefusalCase{"22.324+09075000", kNotANumber, "22.324+09075000"},  // 75 minutes
        RefusalCase{"22.324+09000600", kNotANumber, "22.324+09000600"},  // 60 seconds
        RefusalCase{"87..10+0000 500", kMalformed, "87..10+0000"},
        RefusalCase{"31..01+00012345", kFeet, "31..01+00012345"},
        RefusalCase{"31..07+00123450", kFeet, "31..07+00123450"},
        RefusalCase{"*87..11+0000000000001500", kFeet, "87..11+0000000000001500"},
        RefusalCase{"31..02+00012345", kUnknownUnit, "31..02+00012345"},
        RefusalCase{"31....+00012345", kUnknownUnit, "31....+00012345"},
        RefusalCase{"21.320+10000000", kUnknownUnit, "21.320+10000000"},  // metres for an angle
        RefusalCase{"22.329+10000000", kUnknownUnit, "22.329+10000000"},
        RefusalCase{"110001+00000P01 31..00+0001234", kMalformed, "31..00+0001234"},
        RefusalCase{"110001+00000P01 31..00 00012345", kMalformed, "31..00"},
        RefusalCase{"110001+00000P01 3A..00+00012345", kMalformed, "3A..00+00012345"},
        RefusalCase{"110001+00000P01 *31..00+0000000000012345", kMalformed, "*31..00+0000000000012345"},
        RefusalCase{"*110001+0000000000000P01 31..00+00012345", kMalformed, "31..00+00012345"},
        RefusalCase{"110001+00000P01 21.322+10000000 110002+00000P02", RecordFault::kGsiRepeatedWord,
                    "110002+00000P02"}));

TEST(GsiRecordsTest, PassesOverTheWordsTheTableDoesNotTake) {
  // One GsiRecords reads both blocks, so the check on warnings at the end covers the two together.
  GsiRecords records;
  SourceRecord record;
  // Letters and dashes in a code word, a foot unit on coordinates, a repeated code index.
  EXPECT_FALSE(records.Read("410001+0000ABCD 42....+--------", 1, record));
  // A point name with no angle or distance beside it is not an incomplete observation, so it gives
  // neither a row nor a warning. The foot unit on word 81 and the repeated word 41 would be
  // refused on words the table takes.
  EXPECT_FALSE(records.Read("110002+000000S1 81..11+00001000 41....+00000001 41....+00000002", 2, record));
  EXPECT_TRUE(records.warnings().empty());
}

TEST(GsiRecordsTest, KeepsThePointNameAsItStandsButForTheLeftZeros) {
  GsiRecords records;
  SourceRecord record;
  // Both tails hold the same Hz, V and slope distance, in 8 and in 16 characters, so that the
  // blocks below are complete observations and Read returns true.
  const std::string gsi8 = " 21.322+10000000 22.322+10000000 31..00+00012345";
  const std::string gsi16 = " 21.322+0000000010000000 22.322+0000000010000000 31..00+0000000000012345";
  for (const auto& [block, name] : std::vector<std::pair<std::string, std::string>>{
           {"110001+00000D19" + gsi8, "D19"},
           {"110001+00000000" + gsi8, "0"},
           {"110001+000A0100" + gsi8, "A0100"},
           {"*110001+0000000000000009" + gsi16, "9"},
           {"*110001+LONGNAME12345678" + gsi16, "LONGNAME12345678"}}) {
    // The name is worth comparing only when a record was read, hence ASSERT. Stripping stops at
    // the last character, so "00000000" leaves "0", and zeros after the first other character
    // stay, as in "A0100".
    ASSERT_TRUE(records.Read(block, 1, record)) << block;
    EXPECT_EQ(record.name, name);
  }
}

// Only the first word decides: leading blanks are skipped, and what follows the word may be
// anything. The size has to fit exactly, so eleven characters after the sign, or eight after a
// "*", make the source kAsc.
TEST(SourceFormatTest, IsToldByTheFirstWord) {
  EXPECT_EQ(SourceFormatOf("110001+00000D19 21.322+10000000"), SourceFormat::kGsi);
  EXPECT_EQ(SourceFormatOf("  *410001+000000000000STN1"), SourceFormat::kGsi);
  EXPECT_EQ(SourceFormatOf("410001+0000STN1 a word that is none"), SourceFormat::kGsi);
  EXPECT_EQ(SourceFormatOf("P1 123 45 30 105.234 1.5 90 12 10"), SourceFormat::kAsc);
  EXPECT_EQ(SourceFormatOf("110001+00000D19123 1 2 3 4 5 6 7 8"), SourceFormat::kAsc);
  EXPECT_EQ(SourceFormatOf("*110001+00000D19 21.322+10000000"), SourceFormat::kAsc);  // 8 bytes after "*"
  EXPECT_EQ(SourceFormatOf("* 110001+00000D19"), SourceFormat::kAsc);
}

// The one pass over `source`, read `read_size` bytes at a time.
struct StreamRun {
  // An `error_line` of 0 means the source was accepted.
  std::string table;
  std::vector<std::size_t> warning_lines;
  std::size_t error_line = 0;
};

StreamRun ConvertInOnePass(const std::string& source, std::size_t read_size) {
  std::size_t offset = 0;
  // Stands in for a file read: it hands out at most `read_size` bytes a call and returns 0 once
  // the source is used up. `read_size` must not be 0, as that would look like the end at once.
  SourceLines lines([&](char* buffer, std::size_t size) {
    const std::size_t n = std::min({size, read_size, source.size() - offset});
    source.copy(buffer, n, offset);
    offset += n;
    return n;
  });
  SourceRecords records(lines);
  StreamRun run;
  try {
    ConvertStream(records, [] { return TextEncoding::kSingleByte; }, TableFormat{},
                  [&](std::string_view piece) { run.table += piece; });
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), 106);
    run.error_line = e.line();
    run.table.clear();  // a refused source writes no result
  }
  // Warnings are collected after the catch, so those given before a refusal are in the result as
  // well.
  for (const ConversionWarning& warning : records.warnings()) {
    EXPECT_EQ(warning.kind, WarningKind::kIncompleteObservation);
    run.warning_lines.push_back(warning.line);
  }
  return run;
}

class GsiFixtureTest : public ::testing::TestWithParam<test::GsiFixture> {};

TEST_P(GsiFixtureTest, ConvertsInOnePass) {
  const test::GsiFixture& fixture = GetParam();
  // The second size cuts words apart: the shortest full word has 6 + 1 + 8 = 15 characters, so
  // with 7 bytes a read it always spans several reads. The result must not depend on where the
  // cuts fall.
  for (const std::size_t read_size : {std::size_t{1} << 20, std::size_t{7}}) {
    const StreamRun run = ConvertInOnePass(fixture.source, read_size);
    EXPECT_EQ(run.table, fixture.table) << "read " << read_size;
    EXPECT_EQ(run.error_line, fixture.error_line);
    // For a refused source only the line of the error is fixed, not the warnings that came before
    // it.
    if (fixture.error_line == 0) {
      EXPECT_EQ(run.warning_lines, fixture.warning_lines);
    }
  }
}

TEST_P(GsiFixtureTest, ConvertsThroughTheWindowsStepsToTheSameTable) {
  const test::GsiFixture& fixture = GetParam();
  // The directory is declared before the workspace that uses its path, so it is destroyed after
  // it.
  test::TempDir work_dir;
  Workspace work(work_dir.path());
  // Declared outside the try block because the warnings are read from it after either outcome.
  NormalizedSource learned;
  PaneText pane = WithCrLfLineBreaks(fixture.source);  // as the read step loads it
  try {
    NormalizeTable(work, pane, learned);
    PaneText table;
    ASSERT_EQ(ProduceCsvTable(work, learned, table, [] {}), CsvOutcome::kDone);
    EXPECT_EQ(table, fixture.table);
    // Reached only when neither step threw, so a fixture that expects a refusal fails here.
    EXPECT_EQ(fixture.error_line, 0u);
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), 106);
    EXPECT_EQ(e.line(), fixture.error_line);
  }
  std::vector<std::size_t> warning_lines;
  for (const ConversionWarning& warning : learned.warnings) warning_lines.push_back(warning.line);
  if (fixture.error_line == 0) {
    EXPECT_EQ(warning_lines, fixture.warning_lines);
  }
  fuzz::CheckConversion(fixture.source);  // the window's steps and the one pass agree, read in every way
}

// The fixture's name becomes part of the test's name, so names must be unique and hold only
// characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Sources, GsiFixtureTest, ::testing::ValuesIn(test::GsiFixtures()),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(GsiFixtureTest, TellsWhatAnObservationLacks) {
  // The two lines together would make one full observation. Two warnings and no row show that a
  // line is judged alone and not completed from the next.
  const std::string source =
      "110001+00000B01 21.322+10000000\n"
      "22.322+10000000 31..00+00012345\n";
  std::size_t offset = 0;
  SourceLines lines([&](char* buffer, std::size_t size) {
    const std::size_t n = std::min(size, source.size() - offset);
    source.copy(buffer, n, offset);
    offset += n;
    return n;
  });
  SourceRecords records(lines);
  SourceRecord record;
  EXPECT_FALSE(records.Next(record));
  // ASSERT, because the lines below index two kept warnings.
  ASSERT_EQ(records.warnings().told(), 2u);
  EXPECT_EQ(EnglishWarningText(records.warnings().kept()[0]),
            "the observation has no V (WI 22) and no slope distance (WI 31); it gives no row");
  EXPECT_EQ(EnglishWarningText(records.warnings().kept()[1]),
            "the observation has no point name (WI 11) and no Hz (WI 21); it gives no row");
}

}  // namespace
}  // namespace kelvaro

// Hostile sources through the window's steps: read, normalize, CSV and, when the
// table came out, save. Whatever the bytes, each case ends in its table or its
// error, the private work folder is left as the steps promise, the source is
// never written and an earlier result is replaced only by a whole new table.
// The rows of docs/bad-inputs.md that steps_test.cpp already covers are not repeated here.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "convert/csv_step.h"
#include "convert/io_error.h"
#include "convert/normalize_step.h"
#include "convert/pane_text.h"
#include "convert/workspace.h"
#include "fuzz/checks.h"
#include "platform/replace_file.h"
#include "tests/support/test_files.h"

namespace kelvaro {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

const std::string kP1Source = "P1 123 45 30 105.234 1.5 90 12 10";
const std::string kP2Source = "P2 200 0 5 12 0 89 59 59";
const std::string kP1Csv = "P1      ; 123; 45; 30;     105.234;  1.500;  90; 12; 10\r\n";
const std::string kP2Csv = "P2      ; 200;  0;  5;      12.000;  0.000;  89; 59; 59\r\n";
const std::string kEarlierResult = "an earlier, good result\r\n";

std::set<std::string> NamesIn(const std::filesystem::path& folder) {
  const std::vector<std::string> names = test::ListFolder(folder);
  return std::set<std::string>(names.begin(), names.end());
}

struct StepsRun {
  PaneText csv;            // the right pane after the CSV step
  int error_code = 0;      // the IoError that ended the steps, if any
  std::size_t error_line = 0;
  bool normalized = false;  // the normalize step came through
};

class BadInputTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteFile(result_, kEarlierResult); }

  // One click on the CSV button (read, normalize, CSV), then the save button
  // when the table came out, as the window runs them.
  StepsRun ConvertAndSave() {
    StepsRun run;
    try {
      PaneText left = LoadPaneText(source_);
      NormalizeTable(work_, left, learned_);
      run.normalized = true;
      EXPECT_EQ(ProduceCsvTable(work_, learned_, run.csv, [] {}), CsvOutcome::kDone);
    } catch (const IoError& e) {
      run.error_code = e.code();
      run.error_line = e.line();
    } catch (const SourceRefusal& e) {
      run.error_code = test::RefusalCode(e);
      run.error_line = e.line();
    }
    // A failed normalize keeps the records before the bad one in the table
    // file for the window's left pane; nothing else outlives a step.
    const std::set<std::string> expected_work =
        run.normalized ? std::set<std::string>{} : std::set<std::string>{std::string(kTableFile)};
    EXPECT_EQ(NamesIn(work_dir_.path()), expected_work);
    if (run.error_code == 0) SavePaneText(run.csv, result_);
    // Nothing beside the source but its result: no temporary file of the save.
    EXPECT_EQ(NamesIn(dir_.path()), (std::set<std::string>{"st1.asc", "st1.asc.csv"}));
    return run;
  }

  TempDir dir_;
  TempDir work_dir_;
  Workspace work_{work_dir_.path()};
  NormalizedSource learned_;
  const std::string source_ = dir_ / "st1.asc";
  const std::string result_ = dir_ / "st1.asc.csv";
};

struct BadSource {
  const char* name;
  std::string bytes;
  std::string csv;  // the table, when no error
  int error_code;
  std::size_t error_line;
  // Makes the bytes instead, for a source too large to build in every test
  // process: the rows are made when the test program starts.
  std::string (*make_bytes)() = nullptr;
};

std::string BytesOf(const BadSource& c) { return c.make_bytes != nullptr ? c.make_bytes() : c.bytes; }

void PrintTo(const BadSource& c, std::ostream* out) {
  *out << c.name << ": error " << c.error_code << " on line " << c.error_line;
}

class BadSourceTest : public BadInputTest, public ::testing::WithParamInterface<BadSource> {};

TEST_P(BadSourceTest, TheOnePassGivesTheSameTableAndError) { fuzz::CheckConversion(BytesOf(GetParam())); }

TEST_P(BadSourceTest, EndsInItsTableOrErrorAndLeavesOnlyWhatItShould) {
  const BadSource& c = GetParam();
  const std::string bytes = BytesOf(c);
  WriteFile(source_, bytes);
  const StepsRun run = ConvertAndSave();
  EXPECT_EQ(run.error_code, c.error_code);
  EXPECT_EQ(run.error_line, c.error_line);
  EXPECT_TRUE(ReadFile(source_) == bytes) << "the source was changed";
  if (c.error_code == 0) {
    EXPECT_EQ(run.csv, c.csv);
    EXPECT_EQ(ReadFile(result_), c.csv);
  } else {
    EXPECT_EQ(ReadFile(result_), kEarlierResult);
  }
}

// A 10 MB line: the records of an export whose line breaks were lost, one after another.
std::string RecordsWithoutLineBreaks() {
  std::string line;
  while (line.size() < 10'000'000) line += kP1Source + " ";
  return line + "\r\n";
}

// The start of an executable: NUL bytes, control bytes and no records.
const std::string kBinary("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0\x01\0\0\0\x10\x10\0\0\0\0\0\0", 32);

INSTANTIATE_TEST_SUITE_P(
    Sources, BadSourceTest,
    ::testing::Values(
        // Another kind of file, or a text with NUL bytes (UTF-16, a damaged copy), is refused as a whole.
        BadSource{"BinaryFileWithNulBytes", kBinary + "\r\n" + kP1Source + "\r\n", "", test::kNotTextCode, 1},
        BadSource{"NulPaddingAfterTheRecords", kP1Source + "\r\n" + kP2Source + "\r\n" + std::string(4096, '\0'), "",
                  test::kNotTextCode, 3},
        BadSource{"NulBytesBesideTheSeparators", std::string("\0P1\0 123 45 30 105.234 1.5 90 12\0 10\r\n", 38), "",
                  test::kNotTextCode, 1},
        BadSource{"ZipArchive", std::string("PK\x03\x04\x14\0\x06\0", 8) + "\r\n" + kP1Source + "\r\n", "",
                  test::kNotTextCode, 1},
        BadSource{"WordDocument", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + kP1Source, "", test::kNotTextCode, 1},
        BadSource{"PdfDocument", "%PDF-1.4\r\n" + kP1Source + "\r\n", "", test::kNotTextCode, 1},
        BadSource{"PngImage", "\x89PNG\r\n\x1A\n" + kP1Source, "", test::kNotTextCode, 1},
        // A bad record before the first NUL is the error, as the one pass meets it first.
        BadSource{"BadRecordBeforeANul", "P1 1 2\r\n" + kP1Source + "\r\n" + std::string(8, '\0'), "", 106, 1},
        BadSource{"UnicodeText", std::string("P\0001\0 \0", 6) + "\r\0\n\0", "", test::kNotTextCode, 1},
        // Words are split at spaces only: a tab or NUL between two numbers would swap two columns.
        BadSource{"TabBetweenTwoNumbers", kP1Source + "\r\nP2 200 0 5 12 0 89\t59 59\r\n", "", 106, 2},
        BadSource{"NulBetweenTheLastTwoNumbers", std::string("P1 123 45 30 105.234 1.5 90 12\0" "10\r\n", 35), "",
                  test::kNotTextCode, 1},
        BadSource{"NumberOfThreeHundredDigits", "P1 123 45 30 " + std::string(300, '1') + " 1.5 90 12 10\r\n", "", 106, 1},
        // Lost line breaks: a record's numbers stand in the name of the next.
        BadSource{"OneTenMegabyteLine", "", "", 106, 1, RecordsWithoutLineBreaks},
        BadSource{"TwoRecordsOnOneLine", kP1Source + " " + kP2Source + "\r\n", "", 106, 1},
        BadSource{"MixedCrLfAndCrLf", kP1Source + "\r" + kP2Source + "\n" + kP1Source + "\r\n" + kP2Source + "\n\r" +
                                          kP1Source,
                  kP1Csv + kP2Csv + kP1Csv + kP2Csv + kP1Csv, 0, 0},
        BadSource{"TooManyNumbersJoinTheName", "P1 999 123 45 30 105.234 1.5 90 12 10\r\n",
                  "P1 999  ; 123; 45; 30;     105.234;  1.500;  90; 12; 10\r\n", 0, 0},
        BadSource{"NumberBeyondADouble", kP1Source + "\r\nP2 200 0 5 1e999 0 89 59 59\r\n", "", 106, 2},
        BadSource{"NumberBelowADoubleReadsAsZero", "P2 200 0 5 1e-999 0 89 59 59\r\n",
                  "P2      ; 200;  0;  5;       0.000;  0.000;  89; 59; 59\r\n", 0, 0}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// The window re-reads the source from disk at every click, so what it converts
// is the file as it is at that moment, whatever the left pane showed before.
TEST_F(BadInputTest, ASourceThatChangesBetweenTwoRunsIsConvertedAsItIsNow) {
  WriteFile(source_, kP1Source + "\r\n");
  const PaneText shown_by_the_read_step = LoadPaneText(source_);
  WriteFile(source_, kP2Source + "\r\n");  // changed after the read click
  EXPECT_EQ(ConvertAndSave().csv, kP2Csv);
  EXPECT_EQ(ReadFile(result_), kP2Csv);
  EXPECT_EQ(shown_by_the_read_step, kP1Source + "\r\n");

  // Broken between two runs: the error names the line, the result saved before stays.
  WriteFile(source_, kP2Source + "\r\nP3 1 2 3\r\n");
  const StepsRun broken = ConvertAndSave();
  EXPECT_EQ(broken.error_code, 106);
  EXPECT_EQ(broken.error_line, 2u);
  EXPECT_EQ(ReadFile(result_), kP2Csv);

  // Emptied between two runs: no records, refused; the result saved before stays.
  WriteFile(source_, "");
  EXPECT_EQ(ConvertAndSave().error_code, test::kNoRecordsCode);
  EXPECT_EQ(ReadFile(result_), kP2Csv);
}

}  // namespace
}  // namespace kelvaro

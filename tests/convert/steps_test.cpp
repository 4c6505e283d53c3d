// The normalize and CSV steps and the save, on a workspace of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "convert/csv_step.h"
#include "convert/io_error.h"
#include "convert/normalize_step.h"
#include "convert/pane_text.h"
#include "convert/source_lines.h"
#include "convert/workspace.h"
#include "fuzz/checks.h"
#include "platform/private_workspace.h"
#include "platform/replace_file.h"
#include "tests/support/test_files.h"

namespace kelvaro {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

struct Outcome {
  PaneText normalized;      // the left pane after the normalize step
  PaneText csv;             // the right pane after the CSV step
  int error_code = 0;       // the IoError raised, if any
  std::size_t error_line = 0;
  bool buttons_switched = false;
};

class StepsTest : public ::testing::Test {
 protected:
  // Runs read (from a file holding `source`), normalize and CSV as one click on the CSV button would.
  Outcome Convert(std::string_view source) {
    WriteFile(dir_ / "st1.asc", source);
    Outcome run;
    try {
      run.normalized = LoadPaneText(dir_ / "st1.asc");
      NormalizeTable(work_, run.normalized, learned_);
      const CsvOutcome outcome = ProduceCsvTable(work_, learned_, run.csv, [&] { run.buttons_switched = true; });
      EXPECT_EQ(outcome, CsvOutcome::kDone);
    } catch (const IoError& e) {
      run.error_code = e.code();
      run.error_line = e.line();
    } catch (const SourceRefusal& e) {
      run.error_code = test::RefusalCode(e);
      run.error_line = e.line();
    }
    return run;
  }

  std::vector<std::string> WorkFilesLeft() const { return test::ListFolder(work_dir_.path()); }

  TempDir dir_;
  TempDir work_dir_;
  Workspace work_{work_dir_.path()};
  NormalizedSource learned_;
};

TEST_F(StepsTest, TheExampleRecordBecomesItsTableAndCsvLine) {
  const Outcome run = Convert("P1 123 45 30 105.234 1.5 90 12 10\r\n");
  EXPECT_EQ(run.error_code, 0);
  EXPECT_EQ(run.normalized, "P1       123 45 30   105.234  1.500  90 12 10\r\n");
  EXPECT_EQ(run.csv, "P1      ; 123; 45; 30;     105.234;  1.500;  90; 12; 10\r\n");
  EXPECT_TRUE(run.buttons_switched);
  EXPECT_TRUE(WorkFilesLeft().empty());
}

struct SourceCase {
  const char* name;
  std::string source;
  std::string normalized;  // expected left pane, when no error
  int error_code;
  std::size_t error_line;
};

void PrintTo(const SourceCase& c, std::ostream* out) {
  *out << c.name << ": source [" << c.source << "], error " << c.error_code << " on line " << c.error_line;
}

class SourceVariantTest : public StepsTest, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(SourceVariantTest, TheOnePassGivesTheSameTableAndError) { fuzz::CheckConversion(GetParam().source); }

TEST_P(SourceVariantTest, GivesItsTableOrError) {
  const SourceCase& c = GetParam();
  const Outcome run = Convert(c.source);
  EXPECT_EQ(run.error_code, c.error_code);
  EXPECT_EQ(run.error_line, c.error_line);
  if (c.error_code == 0) {
    EXPECT_EQ(run.normalized, c.normalized);
  }
}

const std::string kP1 = "P1       123 45 30   105.234  1.500  90 12 10\r\n";
const std::string kP2 = "P2       200  0  5    12.000  0.000  89 59 59\r\n";
const std::string kP1Source = "P1 123 45 30 105.234 1.5 90 12 10";
const std::string kP2Source = "P2 200 0 5 12 0 89 59 59";

INSTANTIATE_TEST_SUITE_P(
    Sources, SourceVariantTest,
    ::testing::Values(
        SourceCase{"SeveralSpacesBetweenColumns", "P1   123  45 30     105.234 1.5  90 12   10\r\n", kP1, 0, 0},
        SourceCase{"LeadingAndTrailingSpaces", "   P1 123 45 30 105.234 1.5 90 12 10   \r\n", kP1, 0, 0},
        SourceCase{"LfLineBreaks", kP1Source + "\n" + kP2Source + "\n", kP1 + kP2, 0, 0},
        SourceCase{"CrOnlyLineBreaks", kP1Source + "\r" + kP2Source + "\r", kP1 + kP2, 0, 0},
        SourceCase{"NoLineBreakAtTheEnd", kP1Source + "\r\n" + kP2Source, kP1 + kP2, 0, 0},
        SourceCase{"BlankLinesFirstBetweenAndLast",
                   "\r\n\r\n" + kP1Source + "\r\n\r\n   \r\n\r\n" + kP2Source + "\r\n\r\n  \r\n\r\n", kP1 + kP2, 0, 0},
        // No record: an empty table would replace an earlier result with nothing.
        SourceCase{"OnlyBlankLines", "\r\n  \r\n\r\n", "", test::kNoRecordsCode, 0},
        SourceCase{"EmptyFile", "", "", test::kNoRecordsCode, 0},
        SourceCase{"NumericName", "1001 123 45 30 105.234 1.5 90 12 10\r\n",
                   "1001     123 45 30   105.234  1.500  90 12 10\r\n", 0, 0},
        SourceCase{"NameLongerThanEightBytes", "STATION_NORTH 1 2 3 4 5 6 7 8\r\n",
                   "STATION_   1  2  3     4.000  5.000   6  7  8\r\n", 0, 0},
        SourceCase{"NameOfSeveralWordsKeepsItsOrder", "Pt A 1 2 3 4 5 6 7 8\r\n",
                   "Pt A       1  2  3     4.000  5.000   6  7  8\r\n", 0, 0},
        // Eight numbers alone: a numeric name whose record lacks a number would be
        // read with every column shifted.
        SourceCase{"NumericNameWithANumberMissingFails", kP1Source + "\r\n1014 65 30 7 34.713 1.600 94 6\r\n", "",
                   106, 2},
        SourceCase{"Utf8NamesKeepEightLetters", "Точка1 1 2 3 4 5 6 7 8\r\nТочка2 1 2 3 4 5 6 7 8\r\n",
                   "Точка1     1  2  3     4.000  5.000   6  7  8\r\n"
                   "Точка2     1  2  3     4.000  5.000   6  7  8\r\n",
                   0, 0},
        SourceCase{"Utf8NameIsCutAfterEightLetters", "Репер12345 1 2 3 4 5 6 7 8\r\n",
                   "Репер123   1  2  3     4.000  5.000   6  7  8\r\n", 0, 0},
        SourceCase{"Utf8NameShorterThanEightLettersIsPadded", "Ре1 1 2 3 4 5 6 7 8\r\n",
                   "Ре1        1  2  3     4.000  5.000   6  7  8\r\n", 0, 0},
        SourceCase{"Windows1251NameIsCutAtEightBytes", "\xd0\xe5\xef\xe5\xf0\x31\x32\x33\x34 1 2 3 4 5 6 7 8\r\n",
                   "\xd0\xe5\xef\xe5\xf0\x31\x32\x33   1  2  3     4.000  5.000   6  7  8\r\n", 0, 0},
        // The source is Windows-1251 as a whole, so a name whose last two bytes
        // happen to make a UTF-8 letter is still cut at eight bytes.
        SourceCase{"Windows1251SourceJudgedWhole", "\xd2\xee\xf7\xea\xe0 1 2 3 4 5 6 7 8\r\nABCDEFG\xd2\xb9 1 2 3 4 5 6 7 8\r\n",
                   "\xd2\xee\xf7\xea\xe0      1  2  3     4.000  5.000   6  7  8\r\n"
                   "ABCDEFG\xd2   1  2  3     4.000  5.000   6  7  8\r\n",
                   0, 0},
        // Notepad's UTF-8 byte order mark is no part of the first name.
        SourceCase{"ByteOrderMarkIsNoPartOfTheName", "\xEF\xBB\xBFST1 1 2 3 4 5 6 7 8\r\n",
                   "ST1        1  2  3     4.000  5.000   6  7  8\r\n", 0, 0},
        SourceCase{"ByteOrderMarkAlone", "\xEF\xBB\xBF", "", test::kNoRecordsCode, 0},
        SourceCase{"LineLongerThan255Bytes", std::string(300, 'N') + " 1 2 3 4 5 6 7 8\r\n",
                   "NNNNNNNN   1  2  3     4.000  5.000   6  7  8\r\n", 0, 0},
        SourceCase{"RoundingAtTheirWidths", "R 359.5 59.49 0.5 0.0005 -0.4 -1 -0.25 2.5\r\n",
                   "R        360 59  1     0.001 -0.400  -1 -0  3\r\n", 0, 0},
        SourceCase{"ByteTwentySixEndsTheSource", kP1Source + "\r\n\x1a" + kP2Source + "\r\n", kP1, 0, 0},
        // Nothing after a Ctrl-Z is read, so nothing there decides the encoding either.
        SourceCase{"BytesAfterTheCtrlZJudgeNoEncoding", "Точка1 1 2 3 4 5 6 7 8\r\n\x1a\xff",
                   "Точка1     1  2  3     4.000  5.000   6  7  8\r\n", 0, 0},
        SourceCase{"TabsBetweenColumnsFail", "P1\t123\t45\t30\t105.234\t1.5\t90\t12\t10\r\n", "", 106, 1},
        SourceCase{"DecimalCommaFails", kP1Source + "\r\nP2 200 0 5 12,5 0 89 59 59\r\n", "", 106, 2},
        SourceCase{"TooFewNumbersFailsOnItsOwnLine", kP1Source + "\r\n\r\nP2 200 0 5 12 0 89 59\r\n" + kP1Source,
                   "", 106, 3},
        SourceCase{"TooFewNumbersOnTheLastLine", kP1Source + "\r\n1 2 3\r\n", "", 106, 2},
        SourceCase{"ValueWiderThanItsFieldFailsInTheCsvStep",
                   kP1Source + "\r\nP2 200 0 5 1234567.891 0 89 59 59\r\n", "", 106, 2}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST_F(StepsTest, AFailedRecordLeavesTheRecordsBeforeItInThePanes) {
  // The second record's distance fills its field and joins the number before
  // it, so the CSV step stops there, showing the first line only.
  PaneText normalized;
  PaneText csv;
  WriteFile(dir_ / "st1.asc", kP1Source + "\r\nP2 200 0 5 1234567.891 0 89 59 59\r\n" + kP1Source);
  normalized = LoadPaneText(dir_ / "st1.asc");
  NormalizeTable(work_, normalized, learned_);
  EXPECT_EQ(normalized, kP1 + "P2       200  0  51234567.891  0.000  89 59 59\r\n" + kP1);
  bool switched = false;
  EXPECT_THROW(ProduceCsvTable(work_, learned_, csv, [&] { switched = true; }), IoError);
  EXPECT_EQ(csv, "P1      ; 123; 45; 30;     105.234;  1.500;  90; 12; 10\r\n");
  EXPECT_TRUE(switched);
  EXPECT_TRUE(WorkFilesLeft().empty());
}

TEST_F(StepsTest, ANameWithASeparatorOrQuoteIsQuotedInTheCsv) {
  const Outcome run = Convert("A;B 1 2 3 4 5 6 7 8\r\nsay\"hi\" 1 2 3 4 5 6 7 8\r\n");
  EXPECT_EQ(run.csv,
            "\"A;B     \";   1;  2;  3;       4.000;  5.000;   6;  7;  8\r\n"
            "\"say\"\"hi\"\" \";   1;  2;  3;       4.000;  5.000;   6;  7;  8\r\n");
}

TEST_F(StepsTest, RunningTheStepsAgainGivesTheSameTables) {
  const Outcome first = Convert(kP1Source + "\r\n" + kP2Source + "\r\n");
  const Outcome second = Convert(kP1Source + "\r\n" + kP2Source + "\r\n");
  EXPECT_EQ(first.normalized, second.normalized);
  EXPECT_EQ(first.csv, second.csv);
  EXPECT_EQ(first.csv, "P1      ; 123; 45; 30;     105.234;  1.500;  90; 12; 10\r\n"
                       "P2      ; 200;  0;  5;      12.000;  0.000;  89; 59; 59\r\n");
}

TEST_F(StepsTest, TheCsvStepWithoutATableFileWritesNothing) {
  PaneText csv = "earlier";
  bool switched = false;
  EXPECT_EQ(ProduceCsvTable(work_, learned_, csv, [&] { switched = true; }), CsvOutcome::kNoTableFile);
  EXPECT_EQ(csv, "earlier");
  EXPECT_FALSE(switched);
  EXPECT_TRUE(WorkFilesLeft().empty());
}

TEST_F(StepsTest, AnUnwritableWorkFolderIsReportedAsItself) {
  if (!test::MakeReadOnly(work_dir_.path().string())) GTEST_SKIP() << "cannot make a read-only folder here";
  PaneText pane(kP1Source + "\r\n");
  try {
    NormalizeTable(work_, pane, learned_);
    FAIL() << "normalizing into a read-only folder succeeded";
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), 5);  // Access denied
  }
  EXPECT_EQ(pane, kP1Source + "\r\n");  // failed before the pane was cleared
}

#ifdef __linux__
// A work file that meets a full disk: the work folder's "00.asc" leads to
// /dev/full, where every write fails with ENOSPC.
TEST_F(StepsTest, AFullTemporaryFolderIsReportedAsAFullDisk) {
  std::filesystem::create_symlink("/dev/full", work_.PathOf(kTableFile));
  PaneText pane(kP1Source + "\r\n");
  try {
    NormalizeTable(work_, pane, learned_);
    FAIL() << "normalizing onto a full disk succeeded";
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), 101);
    EXPECT_EQ(std::string(e.what()), "Disk Full");
  }
}
#endif

TEST_F(StepsTest, AFailedCsvCreateIsReportedAsItselfAndTheCleanUpStillRuns) {
  PaneText normalized(kP1Source + "\r\n");
  NormalizeTable(work_, normalized, learned_);
  std::filesystem::create_directory(work_.PathOf(kCsvTableFile));  // the CSV work file cannot be created
  PaneText csv = "earlier";
  bool switched = false;
  try {
    ProduceCsvTable(work_, learned_, csv, [&] { switched = true; });
    FAIL() << "no error";
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), 5);
  }
  EXPECT_EQ(csv, "");
  EXPECT_TRUE(switched);
  EXPECT_FALSE(std::filesystem::exists(work_.PathOf(kTableFile)));
}

TEST(SaveTest, ReplacesTheResultWholeOrLeavesItAsItWas) {
  TempDir dir;
  const std::string result = dir / "st1.asc.csv";
  SavePaneText("first\r\n", result);
  SavePaneText("second\r\n", result);
  EXPECT_EQ(ReadFile(result), "second\r\n");

  const auto expect_refused = [&](const std::string& path) {
    try {
      SavePaneText("third\r\n", path);
      ADD_FAILURE() << "saved to " << path;
    } catch (const FileCreateError& e) {
      EXPECT_EQ(std::string(e.what()), "Unable to create file \"" + path + "\"");
    }
  };
  expect_refused("");
  expect_refused(dir / "no such folder/st1.asc.csv");
  expect_refused(dir.path().string());
  if (test::MakeReadOnly(result)) {
    expect_refused(result);
    EXPECT_EQ(ReadFile(result), "second\r\n");
  }
  // No temporary file is left beside the result.
  EXPECT_EQ(test::ListFolder(dir.path()), std::vector<std::string>{"st1.asc.csv"});
}

// The save replaces a result that is a link as a link: the file it points at,
// be it another file or the source itself, keeps its bytes.
TEST(SaveTest, ALinkAsTheResultIsReplacedAndWhatItPointsAtIsLeftAlone) {
  TempDir dir;
  WriteFile(dir / "other.txt", "someone else's file");
  WriteFile(dir / "b.asc", "the source");
  std::error_code error;
  std::filesystem::create_symlink(dir / "other.txt", dir / "job.asc.csv", error);
  if (!error) std::filesystem::create_symlink("b.asc", dir / "b.asc.csv", error);
  if (error) GTEST_SKIP() << "this system makes no symbolic links for this user";
  SavePaneText("table\r\n", dir / "job.asc.csv");
  SavePaneText("table\r\n", dir / "b.asc.csv");
  EXPECT_EQ(ReadFile(dir / "other.txt"), "someone else's file");
  EXPECT_EQ(ReadFile(dir / "b.asc"), "the source");
  for (const char* result : {"job.asc.csv", "b.asc.csv"}) {
    EXPECT_FALSE(std::filesystem::is_symlink(dir / result)) << result;
    EXPECT_EQ(ReadFile(dir / result), "table\r\n") << result;
  }
}

TEST(WorkspaceTest, PrivateFolderIsOwnerOnlyAndGoesAwayWithTheWorkspace) {
  std::filesystem::path folder;
  {
    auto work = CreatePrivateWorkspace();
    folder = work->folder();
#ifdef _WIN32
    // Windows has no owner-only rights to set: the user's temporary folder is the user's own.
    // (temp_directory_path ends in a separator there; equivalent() fails on folders.)
    EXPECT_EQ(folder.parent_path(), (std::filesystem::temp_directory_path() / "").parent_path());
#else
    const auto rights = std::filesystem::status(folder).permissions();
    EXPECT_EQ(rights & std::filesystem::perms::all, std::filesystem::perms::owner_all);
#endif
    WriteFile(work->PathOf(kTableFile), "left over");
  }
  EXPECT_FALSE(std::filesystem::exists(folder));
}

#ifndef _WIN32
// TMPDIR names the temporary folder; unset or empty, it is /tmp, as mktemp takes it.
TEST(WorkspaceTest, TheTemporaryFolderIsTmpdirUnlessItIsUnsetOrEmpty) {
  const char* const saved = std::getenv("TMPDIR");
  const std::string kept = saved != nullptr ? saved : "";
  ::setenv("TMPDIR", "/some/folder", 1);
  EXPECT_EQ(TemporaryFolder(), std::filesystem::path("/some/folder"));
  ::setenv("TMPDIR", "", 1);
  EXPECT_EQ(TemporaryFolder(), std::filesystem::path("/tmp"));
  ::unsetenv("TMPDIR");
  EXPECT_EQ(TemporaryFolder(), std::filesystem::path("/tmp"));
  if (saved != nullptr) ::setenv("TMPDIR", kept.c_str(), 1);
}
#endif

// Where a Ctrl-Z leaves records unread: its line when anything but line
// breaks and blanks follows it, else 0. The same for a whole text and for a
// stream read through a buffer shorter than its lines.
TEST(CtrlZTest, TellsTheLineWhereACtrlZCutsRecordsOff) {
  const std::string long_line(300'000, 'N');
  const struct {
    std::string text;
    std::size_t line;
  } kCases[] = {
      {"", 0},
      {kP1Source + "\r\n" + kP2Source, 0},
      {kP1Source + "\r\n\x1a", 0},
      {kP1Source + "\r\n\x1a\r\n \t" + std::string(1, '\0') + "\x1a\n\r", 0},
      {kP1Source + "\r\n\x1a" + kP2Source, 2},
      {kP1Source + "\r\n" + kP2Source + "\x1a\r\n" + kP1Source, 2},
      {"\x1a" + kP1Source, 1},
      {"\x1a\r\nx", 1},
      {kP1Source + "\r" + kP2Source + "\n\r\n\x1a x", 4},
      {long_line + "\x1a" + kP1Source, 1},
      {long_line + "\r\n\x1a" + long_line + "x", 2},
  };
  for (const auto& c : kCases) {
    const std::string shown = c.text.substr(0, 60);
    EXPECT_EQ(LineCutOffByCtrlZ(c.text), c.line) << "[" << shown << "]";
    std::string_view rest = c.text;
    SourceLines lines(
        [&rest](char* buffer, std::size_t size) {
          const std::size_t got = rest.copy(buffer, std::min<std::size_t>(size, 3));
          rest.remove_prefix(got);
          return got;
        },
        16);
    for (std::string_view line; lines.Next(line);) {
    }
    EXPECT_EQ(lines.LineCutOffByCtrlZ(), c.line) << "streamed [" << shown << "]";
  }
}

TEST_F(StepsTest, ReverseWordsReversesSpaceSeparatedTokens) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {" P1 123 45 30", "30 45 123 P1 "},
      {"first word never copied", "copied never word "},
      {" a  b", "b  a "},
      {" a\tb c", "c a\tb "},
      {" trailing  ", "  trailing "},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ReverseWords(in), out) << "[" << in << "]";
}

}  // namespace
}  // namespace kelvaro

// The conversion the window's file-manager run and the command line share:
// the names of its results, and the warnings it hands back.
#include <gtest/gtest.h>

#include <string>

#include "conversion/convert_source.h"
#include "conversion/result_names.h"
#include "tests/support/test_files.h"
#include "workbook/sheet_name.h"

namespace kelvaro {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

struct ResultPathCase {
  const char* source;
  ResultKind kind;
  const char* result;
};

class ResultPathTest : public testing::TestWithParam<ResultPathCase> {};

TEST_P(ResultPathTest, AppendsTheResultsExtensionToTheWholeName) {
  EXPECT_EQ(ResultPathFor(GetParam().source, GetParam().kind), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ResultPathTest,
    testing::Values(ResultPathCase{"/data/st1.asc", ResultKind::kCsvTable, "/data/st1.asc.csv"},
                    ResultPathCase{"/data/st1.asc", ResultKind::kWorkbook, "/data/st1.asc.xlsx"},
                    // Nothing of the source's name is taken away, ".csv" inside a folder's name included.
                    ResultPathCase{"/data.csv/st1.csv.asc", ResultKind::kWorkbook, "/data.csv/st1.csv.asc.xlsx"},
                    ResultPathCase{"st1", ResultKind::kCsvTable, "st1.csv"}));

struct SheetCase {
  const char* source;
  std::string sheet;
};

class SheetNameOfSourceTest : public testing::TestWithParam<SheetCase> {};

TEST_P(SheetNameOfSourceTest, IsTheFileNameAloneAsASheetCarriesIt) {
  EXPECT_EQ(SheetNameOfSource(GetParam().source), GetParam().sheet);
}

INSTANTIATE_TEST_SUITE_P(Sources, SheetNameOfSourceTest,
                         testing::Values(SheetCase{"/data/st1.asc", "st1.asc"}, SheetCase{"st1.asc", "st1.asc"},
                                         SheetCase{"/Съёмка/a:b?.asc", "a_b_.asc"},
                                         SheetCase{"-", std::string(kDefaultSheetName)}));

// A Ctrl-Z that cuts records off is handed back, not written anywhere: each
// caller says it in its own words. The records before it make the result.
TEST(ConvertSourceTest, ReturnsTheLineOfACtrlZThatCutRecordsOff) {
  TempDir dir;
  const std::string source = dir / "st3.asc";
  WriteFile(source, "P1 1 2 3 4 5 6 7 8\r\nP2 1 2 3 4 5 6 7 8\x1a\r\nP3 1 2 3 4 5 6 7 8\r\n");
  testing::internal::CaptureStderr();
  const ConversionReport warnings = ConvertSource(source, TableFormat{}, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(warnings.ctrl_z_line, 2u);
  EXPECT_EQ(ReadFile(ResultPathFor(source, ResultKind::kCsvTable)),
            "P1      ;   1;  2;  3;       4.000;  5.000;   6;  7;  8\r\n"
            "P2      ;   1;  2;  3;       4.000;  5.000;   6;  7;  8\r\n");
}

TEST(ConvertSourceTest, WarnsOfNothingWhenNoRecordFollowsACtrlZ) {
  TempDir dir;
  const std::string source = dir / "st1.asc";
  WriteFile(source, "P1 1 2 3 4 5 6 7 8\r\n\x1a");
  EXPECT_EQ(ConvertSource(source, TableFormat{}, nullptr).ctrl_z_line, 0u);
}

}  // namespace
}  // namespace kelvaro

// kelvaro-convert with Leica GSI sources: told by their content, the same
// table through every way in, passed-over observations warned of with their
// lines, refused words with theirs and nothing written.
#include <gtest/gtest.h>

#include <string>

#include "tests/cli/converter_script.h"
#include "tests/support/gsi_fixtures.h"
#include "tests/support/test_files.h"

namespace {

using kelvaro::test::Convert;
using kelvaro::test::GsiFixture;
using kelvaro::test::ReadFile;
using kelvaro::test::RunScript;
using kelvaro::test::TempDir;
using kelvaro::test::WriteFile;

class GsiCliTest : public ::testing::TestWithParam<GsiFixture> {};

TEST_P(GsiCliTest, ConvertsTheSourceAsTheCoreDoes) {
  const GsiFixture& fixture = GetParam();
  TempDir dir;
  WriteFile(dir / "st1.gsi", fixture.source);
  WriteFile(dir / "st1.gsi.csv", "an earlier result");
  const int status = RunScript(dir, Convert("st1.gsi 2> stderr"));
  if (fixture.error_line > 0) {
    EXPECT_EQ(status, 1);
    EXPECT_EQ(ReadFile(dir / "stderr"),
              "st1.gsi:" + std::to_string(fixture.error_line) + ": Invalid input (code 106)\n");
    EXPECT_EQ(ReadFile(dir / "st1.gsi.csv"), "an earlier result");
    return;
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(dir / "st1.gsi.csv"), fixture.table);
  std::string warnings;
  for (const std::size_t line : fixture.warning_lines) {
    warnings += "st1.gsi:" + std::to_string(line) + ": warning: the observation has ";
  }
  std::string told = ReadFile(dir / "stderr");
  // Each line as far as the words it names, which the core's tests check.
  std::string kept;
  for (std::size_t start = 0, end; (end = told.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = told.substr(start, end - start);
    EXPECT_NE(line.find("; it gives no row"), std::string::npos) << line;
    kept += line.substr(0, line.find("has ") + 4);
  }
  EXPECT_EQ(kept, warnings);

  // The same table from standard input, under any name, and with a decimal comma.
  ASSERT_EQ(RunScript(dir, "cp st1.gsi export.txt && " + Convert("--stdout - < st1.gsi > out 2> /dev/null && ") +
                               Convert("export.txt 2> /dev/null && ") +
                               Convert("--stdout --decimal-comma st1.gsi > comma 2> /dev/null")),
            0);
  EXPECT_EQ(ReadFile(dir / "out"), fixture.table);
  EXPECT_EQ(ReadFile(dir / "export.txt.csv"), fixture.table);
  std::string with_commas = fixture.table;
  for (char& c : with_commas) {
    if (c == '.') c = ',';
  }
  EXPECT_EQ(ReadFile(dir / "comma"), with_commas);
}

INSTANTIATE_TEST_SUITE_P(Sources, GsiCliTest, ::testing::ValuesIn(kelvaro::test::GsiFixtures()),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

}  // namespace

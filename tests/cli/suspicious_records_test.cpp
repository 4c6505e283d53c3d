// Records that cannot be right are refused with their line, records that are
// probably wrong are told while the table is made, and a source that is no
// export, or holds no record, is refused as a whole: the earlier result stays.
#include <gtest/gtest.h>

#include "tests/cli/converter_script.h"
#include "tests/support/suspicious_sources.h"

namespace kelvaro::test {
namespace {

class SuspiciousSourceTest : public ::testing::TestWithParam<SuspiciousSource> {};

TEST_P(SuspiciousSourceTest, IsRefusedOrToldWithItsLines) {
  const SuspiciousSource& c = GetParam();
  TempDir dir;
  WriteFile(dir / "st1.asc", c.bytes);
  WriteFile(dir / "st1.asc.csv", "an earlier result");
  EXPECT_EQ(RunScript(dir, Convert("st1.asc 2> messages")), c.status);
  EXPECT_EQ(ReadFile(dir / "messages"), c.cli_messages);
  if (c.status == 0) {
    // The table as it stands, as the one pass makes it.
    EXPECT_EQ(RunScript(dir, Convert("--stdout st1.asc > table 2> /dev/null")), 0);
    EXPECT_EQ(ReadFile(dir / "st1.asc.csv"), ReadFile(dir / "table"));
    EXPECT_NE(ReadFile(dir / "table"), "");
  } else {
    EXPECT_EQ(ReadFile(dir / "st1.asc.csv"), "an earlier result");
  }
}

// A source whose every record is told: the first warnings are listed, the
// rest counted in one line, so that memory stays flat on any size; the table
// is made all the same. Both readers: the export's records (minutes of 60)
// and GSI observations without a distance.
TEST(ManyWarningsTest, TheFirstAreListedAndTheRestCounted) {
  constexpr std::size_t kMostKept = 10000;
  const struct {
    const char* source;
    std::string record;
    bool rows;
  } cases[] = {
      {"st1.asc", "P1 10 60 0 1.0 1.5 90 0 0\r\n", true},
      {"st1.gsi", "110001+00000B01 21.322+10000000 22.322+10000000\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    TempDir dir;
    std::string source;
    for (std::size_t i = 0; i < kMostKept + 3; ++i) source += c.record;
    if (!c.rows) source += "110002+00000B02 21.322+10000000 22.322+10000000 31..00+00012345\r\n";
    WriteFile(dir / c.source, source);
    EXPECT_EQ(RunScript(dir, Convert(std::string(c.source) + " 2> messages")), 0);
    const std::string messages = ReadFile(dir / "messages");
    std::size_t lines = 0;
    for (const char ch : messages) lines += ch == '\n';
    EXPECT_EQ(lines, kMostKept + 1);
    const std::string last_listed = std::string(c.source) + ":" + std::to_string(kMostKept) + ": warning: ";
    EXPECT_NE(messages.find(last_listed), std::string::npos);
    EXPECT_EQ(messages.find(std::string(c.source) + ":" + std::to_string(kMostKept + 1) + ":"), std::string::npos);
    EXPECT_TRUE(messages.ends_with(std::string(c.source) + ": warning: 3 more records are told as probably wrong; "
                                   "the first 10000 are listed above\n"))
        << messages.substr(messages.size() - 200);
    EXPECT_NE(ReadFile(dir / (std::string(c.source) + ".csv")), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Sources, SuspiciousSourceTest, ::testing::ValuesIn(SuspiciousSources()),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

}  // namespace
}  // namespace kelvaro::test

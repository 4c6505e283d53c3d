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

INSTANTIATE_TEST_SUITE_P(Sources, SuspiciousSourceTest, ::testing::ValuesIn(SuspiciousSources()),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

}  // namespace
}  // namespace kelvaro::test

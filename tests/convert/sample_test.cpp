// The shipped sample export converts to its shipped table, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>

#include "convert/csv_step.h"
#include "convert/normalize_step.h"
#include "convert/pane_text.h"
#include "convert/workspace.h"
#include "fuzz/checks.h"
#include "tests/support/test_files.h"

namespace kelvaro {
namespace {

TEST(SampleTest, StationExportGivesItsExpectedTable) {
  test::TempDir work_dir;
  Workspace work(work_dir.path());
  NormalizedSource learned;
  PaneText left = LoadPaneText(KELVARO_SAMPLES "/station1.asc");
  PaneText right;
  NormalizeTable(work, left, learned);
  ASSERT_EQ(ProduceCsvTable(work, learned, right, [] {}), CsvOutcome::kDone);
  EXPECT_EQ(right, test::ReadFile(KELVARO_SAMPLES "/station1.asc.csv"));
  EXPECT_EQ(std::count(right.begin(), right.end(), '\n'), 36);
  fuzz::CheckConversion(test::ReadFile(KELVARO_SAMPLES "/station1.asc"));  // the one pass gives the same
}

}  // namespace
}  // namespace kelvaro

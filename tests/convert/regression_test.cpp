// Replays the fuzz targets' checks over their seed corpus (fuzz/corpus/TARGET)
// and over every input a fuzz run once failed on (fuzz/regressions/TARGET), so
// that a fault the fuzzers found stays found by the normal tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "fuzz/checks.h"
#include "tests/support/test_files.h"

namespace kelvaro {
namespace {

struct FuzzTarget {
  const char* name;
  void (*check)(std::string_view bytes);
};

void PrintTo(const FuzzTarget& target, std::ostream* out) { *out << target.name; }

class FuzzReplayTest : public ::testing::TestWithParam<FuzzTarget> {};

TEST_P(FuzzReplayTest, EverySeedAndRegressionInputPassesItsCheck) {
  const FuzzTarget& target = GetParam();
  std::size_t replayed = 0;
  for (const char* kind : {"corpus", "regressions"}) {
    const std::filesystem::path folder = std::filesystem::path(KELVARO_FUZZ_DIR) / kind / target.name;
    if (!std::filesystem::is_directory(folder)) continue;
    for (const std::string& name : test::ListFolder(folder)) {
      if (!std::filesystem::is_regular_file(folder / name)) continue;
      ++replayed;
      try {
        target.check(test::ReadFile((folder / name).string()));
      } catch (const std::exception& e) {
        ADD_FAILURE() << (folder / name) << ": " << e.what();
      }
    }
  }
  EXPECT_GT(replayed, 0u) << "no seed found under " << KELVARO_FUZZ_DIR;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplayTest,
                         ::testing::Values(FuzzTarget{"text_record_file", fuzz::CheckTextRecordFile},
                                           FuzzTarget{"conversion", fuzz::CheckConversion},
                                           FuzzTarget{"fixed_format", fuzz::CheckFixedFormat}),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

}  // namespace
}  // namespace kelvaro

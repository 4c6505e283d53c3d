// What a signal removes before it ends the program: the watched files, then
// the watched folders, named in UTF-8 (a Cyrillic user name is in the path of
// every temporary folder on a Russian Windows).
#include "platform/signal_clean_up.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "convert/file_path.h"
#include "tests/support/test_files.h"

namespace kelvaro {
namespace {

TEST(SignalCleanUp, RemovesTheWatchedFilesThenTheirFoldersAndNothingElse) {
  test::TempDir dir;
  const std::string folder = dir / "Работа";
  const std::string work_file = dir / "Работа/таблица.csv";
  const std::string forgotten = dir / "Работа/результат.csv";
  const std::string beside = dir / "рядом.csv";
  std::filesystem::create_directory(FilePath(folder));
  test::WriteFile(work_file, "half a table");
  test::WriteFile(beside, "the user's");
  // The folder first: it can go only once the file in it is gone.
  signal_clean_up::Watch(folder, true);
  signal_clean_up::Watch(work_file);
  signal_clean_up::RemoveWatched();
  EXPECT_FALSE(std::filesystem::exists(FilePath(folder)));
  EXPECT_EQ(test::ReadFile(beside), "the user's");

  std::filesystem::create_directory(FilePath(folder));
  test::WriteFile(forgotten, "the user's now");
  signal_clean_up::Watch(forgotten);
  signal_clean_up::Forget(forgotten);
  signal_clean_up::RemoveWatched();
  EXPECT_EQ(test::ReadFile(forgotten), "the user's now");
  signal_clean_up::Forget(folder);
  signal_clean_up::Forget(work_file);
}

}  // namespace
}  // namespace kelvaro

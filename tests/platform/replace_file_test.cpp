// A result's temporary file while it is written, at the moment before its
// rename, and after runs that ended without their clean-up; each for the
// unnamed temporary file and for the named one that file systems without
// unnamed files get.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "convert/io_error.h"
#include "platform/replace_file.h"
#include "platform/signal_clean_up.h"
#include "platform/test_hooks.h"
#include "tests/support/test_files.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <iostream>
#include <random>
#include <thread>
#endif

namespace kelvaro {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

std::vector<std::string> TemporaryFilesIn(const TempDir& dir) {
  std::vector<std::string> names;
  for (const std::string& name : test::ListFolder(dir.path())) {
    if (name.starts_with(".kelvaro-")) names.push_back(name);
  }
  return names;
}

// The parameter: whether the named temporary file is taken.
class TemporaryFileTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { test_hooks::named_temporary_only = GetParam(); }
  void TearDown() override {
    test_hooks::named_temporary_only = false;
    test_hooks::before_rename = nullptr;
  }
};

#ifndef _WIN32

struct stat StatusOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status;
}

// Another user who can write the folder swaps the temporary file's name for a
// link to a file of their choice between the writing and the rename: no file
// but the result changes (not the linked one's owner, rights or bytes), and
// the run either fails or leaves the table as the result.
TEST_P(TemporaryFileTest, ANameSwappedForALinkBeforeTheRenameChangesNoOtherFile) {
  TempDir dir;
  TempDir elsewhere;
  const std::string precious = elsewhere / "precious";
  WriteFile(precious, "someone else's file");
  ASSERT_EQ(::chmod(precious.c_str(), 0600), 0);
  const std::string result = dir / "st1.asc.csv";
  WriteFile(result, "earlier");
  ASSERT_EQ(::chmod(result.c_str(), 0644), 0);
  // As root, the replaced result gives its owner to the new one: the chown that was once made by path.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(result.c_str(), 65534, 65534), 0);
  }
  const struct stat before = StatusOf(precious);
  test_hooks::before_rename = [&](const std::string& temporary) {
    fs::remove(temporary);
    fs::create_symlink(precious, temporary);
  };

  bool failed = false;
  try {
    SavePaneText("table\r\n", result);
  } catch (const FileCreateError& e) {
    failed = true;
    EXPECT_EQ(std::string(e.what()), "Unable to create file \"" + result + "\"");
  }
  const struct stat after = StatusOf(precious);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(ReadFile(precious), "someone else's file");
  EXPECT_TRUE(failed || (!fs::is_symlink(result) && ReadFile(result) == "table\r\n"));
}

// The table is readable by its owner alone while it is written, whatever
// rights the result it replaces has; the result then gets those rights.
TEST_P(TemporaryFileTest, TheTableIsOwnerOnlyWhileItIsWritten) {
  TempDir dir;
  const std::string result = dir / "st1.asc.csv";
  WriteFile(result, "earlier");
  ASSERT_EQ(::chmod(result.c_str(), 0644), 0);
  ReplacingFile file(result);
  file.Write("table\r\n");
  const std::vector<std::string> temporary = TemporaryFilesIn(dir);
#ifdef __linux__
  EXPECT_EQ(temporary.size(), GetParam() ? 1u : 0u) << "an unnamed file has no name while it is written";
#endif
  for (const std::string& name : temporary) EXPECT_EQ(StatusOf(dir / name).st_mode & 0777, 0600u) << name;
  file.Commit();
  EXPECT_EQ(StatusOf(result).st_mode & 0777, 0644u);
  EXPECT_EQ(ReadFile(result), "table\r\n");
  EXPECT_TRUE(TemporaryFilesIn(dir).empty());
}

// A signal that ends the program while the table is written takes the named
// temporary file with it (the unnamed one has nothing to take).
TEST_P(TemporaryFileTest, ASignalWhileTheTableIsWrittenLeavesNoTemporaryFile) {
  TempDir dir;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t writer = ::fork();
  if (writer == 0) {
    try {
      signal_clean_up::Install();
      ReplacingFile file(dir / "st1.asc.csv");
      file.Write("part of a table\r\n");
      (void)!::write(ready[1], "w", 1);
      ::pause();
    } catch (...) {
    }
    ::_exit(1);
  }
  char byte;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::kill(writer, SIGTERM);
  int status = 0;
  ::waitpid(writer, &status, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_TRUE(test::ListFolder(dir.path()).empty());
}

// Saves killed with SIGKILL at random moments leave the earlier result or the
// whole table, and once the next save has run, no temporary file. The counts
// go to the log.
TEST_P(TemporaryFileTest, SavesKilledAtRandomMomentsLeaveNoTemporaryFileAfterTheNextSave) {
  TempDir dir;
  const std::string result = dir / "st1.asc.csv";
  const std::string table(4 << 20, 'x');
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> delay(0, 30'000);
  constexpr int kKills = 30;
  int left_temporary = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    WriteFile(result, "earlier");
    const pid_t saver = ::fork();
    if (saver == 0) {
      for (;;) SavePaneText(table, result);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(saver, SIGKILL);
    ::waitpid(saver, nullptr, 0);
    const std::string left = ReadFile(result);
    EXPECT_TRUE(left == "earlier" || left == table) << "a result of " << left.size() << " bytes";
    left_temporary += TemporaryFilesIn(dir).empty() ? 0 : 1;
  }
  std::cout << kKills << " saves killed (" << (GetParam() ? "named" : "unnamed") << " temporary file): "
            << left_temporary << " left a temporary file\n";
  RecordProperty("kills_leaving_a_temporary_file", left_temporary);
  SavePaneText("table\r\n", result);
  EXPECT_EQ(test::ListFolder(dir.path()), std::vector<std::string>{"st1.asc.csv"});
}

#endif

// A temporary file that no live writer holds is a dead run's and goes with
// the next save into its folder; a live writer's stays and still commits.
TEST_P(TemporaryFileTest, TheNextSaveRemovesADeadRunsTemporaryFileButNotALiveOnes) {
  TempDir dir;
  ReplacingFile live(dir / "live.csv");
  live.Write("live table\r\n");
  const std::vector<std::string> live_temporary = TemporaryFilesIn(dir);
  WriteFile(dir / ".kelvaro-12345.tmp", "left by a run killed while it wrote");

  SavePaneText("table\r\n", dir / "st1.asc.csv");
  EXPECT_EQ(TemporaryFilesIn(dir), live_temporary);
  EXPECT_EQ(ReadFile(dir / "st1.asc.csv"), "table\r\n");
  live.Commit();
  EXPECT_EQ(ReadFile(dir / "live.csv"), "live table\r\n");
  EXPECT_TRUE(TemporaryFilesIn(dir).empty());
}

#ifdef _WIN32

// A spreadsheet holds the table it shows open so that nobody may replace it:
// a save then says the file is held, keeps the earlier file and leaves no
// temporary file, whether the file was held before the save began or was
// opened while the table was written; once it is closed, the same save goes
// through.
TEST_P(TemporaryFileTest, AResultHeldOpenByAnotherProgramIsKeptUntilItIsClosed) {
  for (const bool opened_while_written : {false, true}) {
    SCOPED_TRACE(opened_while_written ? "opened while the table was written" : "held before the save");
    TempDir dir;
    const std::string result = dir / "Съёмка.asc.csv";
    WriteFile(result, "earlier");
    std::optional<test::HeldOpen> held;
    if (opened_while_written) {
      test_hooks::before_rename = [&](const std::string&) { held.emplace(result); };
    } else {
      held.emplace(result);
    }
    try {
      SavePaneText("table\r\n", result);
      ADD_FAILURE() << "a held result was replaced";
    } catch (const FileInUseError& e) {
      EXPECT_EQ(e.path(), result);
    }
    test_hooks::before_rename = nullptr;
    EXPECT_EQ(ReadFile(result), "earlier");
    EXPECT_TRUE(TemporaryFilesIn(dir).empty());
    held.reset();
    SavePaneText("table\r\n", result);
    EXPECT_EQ(ReadFile(result), "table\r\n");
  }
}

#endif

INSTANTIATE_TEST_SUITE_P(Kinds, TemporaryFileTest, ::testing::Bool(),
                         [](const auto& test_info) { return std::string(test_info.param ? "Named" : "Unnamed"); });

}  // namespace
}  // namespace kelvaro

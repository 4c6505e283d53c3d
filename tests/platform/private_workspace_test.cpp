// The window's private work folder: those of windows that ended without
// their clean-up (SIGKILL, a crash) are removed when the next window starts;
// a live window's, an older version's and anything that only looks alike stay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/file_path.h"
#include "convert/workspace.h"
#include "platform/private_workspace.h"
#include "platform/test_hooks.h"
#include "tests/support/test_files.h"

#ifndef _WIN32
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <random>
#include <thread>
#endif

namespace kelvaro {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteFile;

// Points the system's temporary folder at `folder` for the test's life.
class TemporaryFolderAt {
 public:
  explicit TemporaryFolderAt(const fs::path& folder) {
    const char* value = std::getenv(kVariable);
    was_set_ = value != nullptr;
    if (was_set_) saved_ = value;
    Set(folder.string());
  }
  ~TemporaryFolderAt() {
    if (was_set_) {
      Set(saved_);
    } else {
      Unset();
    }
  }

 private:
#ifdef _WIN32
  static constexpr const char* kVariable = "TMP";
  static void Set(const std::string& value) { _putenv_s(kVariable, value.c_str()); }
  static void Unset() { _putenv_s(kVariable, ""); }
#else
  static constexpr const char* kVariable = "TMPDIR";
  static void Set(const std::string& value) { ::setenv(kVariable, value.c_str(), 1); }
  static void Unset() { ::unsetenv(kVariable); }
#endif
  bool was_set_ = false;
  std::string saved_;
};

// A folder as a window makes it (`locked`), which the next window takes for
// dead unless its lock is held, or as an older version made it.
void MakeWorkFolder(const std::string& path, bool locked) {
#ifdef _WIN32
  fs::create_directory(path);
  if (locked) WriteFile(path + "/kelvaro.lock", "");
#else
  ASSERT_EQ(::mkdir(path.c_str(), locked ? S_ISVTX | S_IRWXU : S_IRWXU), 0);
#endif
}

std::vector<std::string> FoldersIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const std::string& name : test::ListFolder(folder)) {
    if (fs::is_directory(folder / name)) names.push_back(name);
  }
  return names;
}

TEST(WorkFolderTest, AStartingWindowRemovesDeadWindowsFoldersOnly) {
  TempDir temporary;
  const TemporaryFolderAt location(temporary.path());
  const auto live = CreatePrivateWorkspace();
  WriteFile(live->PathOf(kTableFile), "the live window's table");
  // A dead window's folder: made as a window makes it, and nobody holds its lock.
  MakeWorkFolder(temporary / "kelvaro-dead01", true);
  WriteFile(temporary / "kelvaro-dead01/00.asc", "left by a killed window");
  // An older version's folder, which has no lock to tell it by, and another
  // program's, whose name only begins alike.
  MakeWorkFolder(temporary / "kelvaro-old001", false);
  WriteFile(temporary / "kelvaro-old001/00.asc", "an older window's table");
  MakeWorkFolder(temporary / "kelvaro-test-1", true);

  const auto next = CreatePrivateWorkspace();
  EXPECT_FALSE(fs::exists(temporary / "kelvaro-dead01"));
  EXPECT_EQ(test::ReadFile(live->PathOf(kTableFile)), "the live window's table");
  EXPECT_TRUE(fs::exists(temporary / "kelvaro-old001/00.asc"));
  EXPECT_TRUE(fs::exists(temporary / "kelvaro-test-1"));
  EXPECT_EQ(FoldersIn(temporary.path()).size(), 4u);
}

#ifdef _WIN32

// The folder is held open while the workspace lives: nobody can rename it
// and put another folder in its place.
TEST(WorkFolderTest, TheWorkFolderCannotBeRenamedWhileItIsUsed) {
  TempDir temporary;
  const TemporaryFolderAt location(temporary.path());
  fs::path folder;
  {
    const auto work = CreatePrivateWorkspace();
    folder = work->folder();
    std::error_code error;
    fs::rename(folder, folder.string() + "-moved", error);
    EXPECT_TRUE(error) << "the work folder was renamed while in use";
    EXPECT_TRUE(fs::is_directory(folder));
  }
  EXPECT_FALSE(fs::exists(folder));
}

#else

// Folders that only look like a dead run's keep what is in them: a shared
// folder of the same kind of name (an exchange folder, mode 1777), and in a
// dead run's folder anything but the user's own regular files; a link is
// never followed.
TEST(WorkFolderTest, TheSweepTakesOnlyWhatARunMade) {
  TempDir temporary;
  TempDir elsewhere;
  const TemporaryFolderAt location(temporary.path());
  const fs::path shared = temporary / "kelvaro-share1";
  ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  WriteFile(shared / "report.txt", "somebody's report");

  MakeWorkFolder(temporary / "kelvaro-dead02", true);
  WriteFile(temporary / "kelvaro-dead02/00.asc", "left by a killed window");
  MakeWorkFolder(temporary / "kelvaro-dead03", true);
  WriteFile(temporary / "kelvaro-dead03/KelvaroTable.xlsx", "left by a killed workbook run");
  WriteFile(elsewhere / "precious.txt", "kept");
  fs::create_symlink(elsewhere / "precious.txt", temporary / "kelvaro-dead03/link");
  fs::create_directory_symlink(elsewhere.path(), temporary / "kelvaro-link01");

  RemoveDeadWorkFolders();
  EXPECT_EQ(test::ReadFile(shared / "report.txt"), "somebody's report");
  EXPECT_FALSE(fs::exists(temporary / "kelvaro-dead02"));
  // Its own file goes; the link stays, and so does the folder that holds it.
  EXPECT_EQ(test::ListFolder(temporary / "kelvaro-dead03"), std::vector<std::string>{"link"});
  EXPECT_EQ(test::ReadFile(elsewhere / "precious.txt"), "kept");
  EXPECT_TRUE(fs::is_symlink(temporary / "kelvaro-link01"));
}

// Another user who may write the temporary folder (no sticky bit) renames a
// new work folder and puts a link to a folder of theirs in its place: the
// work files still go into the folder the run made, through the descriptor
// it holds, and nothing reached through the link is written or removed.
TEST(WorkFolderTest, WorkFilesStayInTheFolderMadeWhenItsNameIsSwappedForALink) {
  TempDir temporary;
  TempDir elsewhere;
  const TemporaryFolderAt location(temporary.path());
  WriteFile(elsewhere / "00.asc", "somebody's file");
  fs::path moved;
  test_hooks::after_work_folder_made = [&](const std::string& folder) {
    moved = FilePath(folder + "-moved");
    fs::rename(FilePath(folder), moved);
    fs::create_directory_symlink(elsewhere.path(), FilePath(folder));
  };
  {
    const auto work = CreatePrivateWorkspace();
    test_hooks::after_work_folder_made = nullptr;
    WriteFile(work->PathOf(kTableFile), "the run's table");
    EXPECT_EQ(test::ReadFile(moved / "00.asc"), "the run's table");
    EXPECT_EQ(test::ReadFile(elsewhere / "00.asc"), "somebody's file");
  }
  EXPECT_EQ(test::ReadFile(elsewhere / "00.asc"), "somebody's file");
  EXPECT_EQ(test::ListFolder(moved), std::vector<std::string>{});
}

// Windows (the holder program standing in for them) killed with SIGKILL at
// random moments, some before their folder is made, most after: the next
// window to start removes every folder they left, and only those. The counts
// go to the log.
TEST(WorkFolderTest, WindowsKilledAtRandomMomentsLeaveNoFolderAfterTheNextStart) {
  TempDir temporary;
  const TemporaryFolderAt location(temporary.path());
  const auto start_holder = [](int* output) {
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* const arguments[] = {const_cast<char*>(KELVARO_WORK_FOLDER_HOLDER), nullptr};
    pid_t pid = 0;
    EXPECT_EQ(::posix_spawn(&pid, KELVARO_WORK_FOLDER_HOLDER, &actions, nullptr, arguments, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    *output = out[0];
    return pid;
  };
  const auto wait_until_ready = [](int output) {
    char ready[6] = {};
    return ::read(output, ready, sizeof ready) == 6;
  };

  int live_output = -1;
  const pid_t live = start_holder(&live_output);
  ASSERT_TRUE(wait_until_ready(live_output));
  const std::vector<std::string> live_folder = FoldersIn(temporary.path());
  ASSERT_EQ(live_folder.size(), 1u);

  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> delay(0, 20'000);
  constexpr int kKills = 30;
  int left_behind = 0;  // each holder removes those before it as it starts
  for (int kill = 0; kill < kKills; ++kill) {
    int output = -1;
    const pid_t holder = start_holder(&output);
    // Half of them at a random moment, half once their folder is there.
    if (kill % 2 == 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    } else {
      wait_until_ready(output);
    }
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(output);
    left_behind += FoldersIn(temporary.path()).size() > 1 ? 1 : 0;
  }
  std::cout << kKills << " windows killed: " << left_behind << " left their work folder behind\n";
  RecordProperty("folders_left_by_killed_windows", left_behind);

  const auto next = CreatePrivateWorkspace();
  std::vector<std::string> expected = live_folder;
  expected.push_back(Utf8Of(next->folder().filename()));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FoldersIn(temporary.path()), expected);
  ::kill(live, SIGKILL);
  ::waitpid(live, nullptr, 0);
  ::close(live_output);
}

#endif

}  // namespace
}  // namespace kelvaro

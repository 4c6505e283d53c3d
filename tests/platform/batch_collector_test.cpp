// The files of processes started together for one selection, gathered into
// one run, as Explorer starts a verb once per selected file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "convert/file_path.h"
#include "platform/batch_collector.h"
#include "platform/private_workspace.h"
#include "platform/test_hooks.h"
#include "tests/support/test_files.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace kelvaro {
namespace {

using test::ReadFile;
using test::TempDir;

#ifdef _WIN32

// Starts the stand-in for one of Explorer's processes, without waiting.
HANDLE StartJoiner(const std::string& kind, const std::string& file, const std::string& out_folder) {
  std::string command = "\"" KELVARO_BATCH_JOINER "\" " + kind + " " + file + " \"" + out_folder + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    ADD_FAILURE() << "cannot start " << command;
    return nullptr;
  }
  CloseHandle(process.hThread);
  return process.hProcess;
}

// Five processes started at once: one of them runs once with all five files,
// each once; the others run nothing. The files of a process that ended
// before they were run are not taken. A process started after that run makes
// one of its own.
TEST(BatchCollectorTest, ProcessesStartedTogetherMakeOneRun) {
  TempDir out;
  const std::string kind = "test" + std::to_string(GetCurrentProcessId());
  const std::filesystem::path folder = TemporaryFolder() / ("kelvaro_batch_" + kind);
  std::filesystem::create_directories(folder);
  test::WriteFile(Utf8Of(folder / "00000000000000000000-4294967280.paths"), "left.asc\n");
  const std::vector<std::string> files = {"a.asc", "b.asc", "c.asc", "d.asc", "e.asc"};
  std::vector<HANDLE> processes;
  for (const std::string& file : files) processes.push_back(StartJoiner(kind, file, out.path().string()));
  for (const HANDLE process : processes) {
    WaitForSingleObject(process, INFINITE);
    CloseHandle(process);
  }
  std::vector<std::string> runs = test::ListFolder(out.path());
  ASSERT_EQ(runs.size(), 1u) << "one run for the selection";
  std::string got = ReadFile(out / runs[0]);
  for (const std::string& file : files) {
    EXPECT_NE(got.find(file + "\n"), std::string::npos) << file << " is missing from the run: " << got;
  }
  EXPECT_EQ(got.size(), files.size() * std::string("a.asc\n").size()) << got;
  EXPECT_TRUE(test::ListFolder(folder).empty());

  const HANDLE later = StartJoiner(kind, "f.asc", out.path().string());
  WaitForSingleObject(later, INFINITE);
  CloseHandle(later);
  runs = test::ListFolder(out.path());
  ASSERT_EQ(runs.size(), 2u);
  std::filesystem::remove_all(folder);
}

// A process whose list of paths cannot be written converts its own files
// rather than reporting a run of none; the half-written list of a process
// killed while writing it goes with the dead lists.
TEST(BatchCollectorTest, AListThatCannotBeWrittenIsRunByItsOwnProcess) {
  const std::string kind = "hand" + std::to_string(GetCurrentProcessId());
  const std::filesystem::path folder = TemporaryFolder() / ("kelvaro_batch_" + kind);
  std::filesystem::create_directories(folder);
  test::WriteFile(Utf8Of(folder / "00000000000000000000-4294967280.part"), "half.asc\n");
  // A folder where the list would be written makes its writing fail.
  test_hooks::before_hand_over = [](const std::string& partial) { std::filesystem::create_directory(FilePath(partial)); };
  std::vector<std::vector<std::string>> runs;
  const auto record = [&](const std::vector<std::string>& files) { runs.push_back(files); };
  RunAsOneBatch(kind, {"a.asc"}, record);
  test_hooks::before_hand_over = nullptr;
  RunAsOneBatch(kind, {"b.asc"}, record);
  EXPECT_EQ(runs, (std::vector<std::vector<std::string>>{{"a.asc"}, {"b.asc"}}));
  EXPECT_EQ(test::ListFolder(folder), std::vector<std::string>{});
  std::filesystem::remove_all(folder);
}

#else

// Elsewhere a file manager hands every selected file to one process.
TEST(BatchCollectorTest, RunsWithTheFilesItWasGiven) {
  std::vector<std::string> got;
  int runs = 0;
  RunAsOneBatch("csv", {"a.asc", "b.asc"}, [&](const std::vector<std::string>& files) {
    got = files;
    ++runs;
  });
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(got, (std::vector<std::string>{"a.asc", "b.asc"}));
}

#endif

}  // namespace
}  // namespace kelvaro

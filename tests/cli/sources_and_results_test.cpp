// kelvaro-convert with results that are links or belong to another user,
// sources that are pipes, devices or standard input, sources that change
// while they are read, and runs that a signal, SIGKILL or a file-size limit
// cuts short in the middle of writing the result.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/good_export.h"
#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;
using kelvaro::test::kGood;
using kelvaro::test::kGoodCsv;
using kelvaro::test::ListFolder;
using kelvaro::test::ReadFile;
using kelvaro::test::TempDir;
using kelvaro::test::WriteFile;

// Runs a bash script; returns its exit status.
int RunScript(const TempDir& dir, const std::string& script) {
  WriteFile(dir / "run.sh", script);
  const int raw = std::system(("bash '" + (dir / "run.sh") + "'").c_str());
  fs::remove(dir / "run.sh");
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string Convert(const std::string& arguments) { return "'" KELVARO_CONVERT "' " + arguments; }

// The converter with the file call shim (file_call_shim.cpp) preloaded and
// `settings` (NAME=VALUE ...) in its environment.
std::string ConvertWatched(const std::string& settings, const std::string& arguments) {
  return "env LD_PRELOAD='" KELVARO_FILE_CALL_SHIM "' ASAN_OPTIONS=verify_asan_link_order=0 " + settings + " " +
         Convert(arguments);
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool IsTemporaryName(const std::string& name) { return name.starts_with(".kelvaro-"); }

std::vector<std::string> TemporaryFilesIn(const TempDir& dir) {
  std::vector<std::string> names;
  for (const std::string& name : ListFolder(dir.path())) {
    if (IsTemporaryName(name)) names.push_back(name);
  }
  return names;
}

// A result that is a symbolic link is replaced as a link: the file it points
// at keeps its bytes, be it another file or the source itself.
TEST(ResultFileTest, ALinkAsTheResultIsReplacedAndWhatItPointsAtIsLeftAlone) {
  TempDir dir;
  TempDir elsewhere;
  WriteFile(dir / "job.asc", kGood);
  WriteFile(elsewhere / "precious.txt", "someone else's file");
  fs::create_symlink(elsewhere / "precious.txt", dir / "job.asc.csv");
  WriteFile(dir / "b.asc", kGood);
  fs::create_symlink("b.asc", dir / "b.asc.csv");

  EXPECT_EQ(RunScript(dir, "cd '" + dir.path().string() + "' && " + Convert("job.asc b.asc")), 0);
  EXPECT_EQ(ReadFile(elsewhere / "precious.txt"), "someone else's file");
  EXPECT_EQ(ListFolder(elsewhere.path()), std::vector<std::string>{"precious.txt"});
  EXPECT_EQ(ReadFile(dir / "b.asc"), kGood);
  for (const char* result : {"job.asc.csv", "b.asc.csv"}) {
    EXPECT_FALSE(fs::is_symlink(dir / result)) << result;
    EXPECT_EQ(ReadFile(dir / result), kGoodCsv) << result;
  }
}

// Replacing a result keeps its owner, group and rights, but never the
// set-user-ID and set-group-ID bits.
TEST(ResultFileTest, AReplacedResultKeepsItsOwnerButNoSetIdBits) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  TempDir dir;
  WriteFile(dir / "st1.asc", kGood);
  WriteFile(dir / "st1.asc.csv", "earlier");
  ASSERT_EQ(::chown((dir / "st1.asc.csv").c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod((dir / "st1.asc.csv").c_str(), 06640), 0);

  EXPECT_EQ(RunScript(dir, Convert("'" + (dir / "st1.asc") + "'")), 0);
  struct stat result {};
  ASSERT_EQ(::stat((dir / "st1.asc.csv").c_str(), &result), 0);
  EXPECT_EQ(result.st_uid, 65534u);
  EXPECT_EQ(result.st_gid, 65534u);
  EXPECT_EQ(result.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile(dir / "st1.asc.csv"), kGoodCsv);
}

// The new result is on the disk before it takes the result's name, and the
// rename is on the disk before the run ends, so that a power cut leaves the
// earlier result or the whole new one, never an empty file under its name.
TEST(ResultFileTest, TheResultIsFlushedBeforeItsRenameAndTheFolderAfterIt) {
  TempDir dir;
  WriteFile(dir / "st1.asc", kGood);
  WriteFile(dir / "st1.asc.csv", "earlier");
  EXPECT_EQ(RunScript(dir, "cd '" + dir.path().string() + "'\n" +
                               ConvertWatched("KELVARO_SHIM_LOG='" + (dir / "calls") + "'", "st1.asc")),
            0);
  EXPECT_EQ(ReadFile(dir / "st1.asc.csv"), kGoodCsv);
  // F: a file flushed, R: the rename onto the result, D: a folder flushed.
  std::string order;
  for (const std::string& call : LinesOf(ReadFile(dir / "calls"))) {
    if (call == "fsync file") order += 'F';
    if (call == "fsync folder") order += 'D';
    if (call.starts_with("rename ") && call.ends_with(" st1.asc.csv")) order += 'R';
  }
  EXPECT_EQ(order, "FRD");
}

// The source is opened once: also the judgement of its encoding, which a
// UTF-8 name asks for, reads it through that one opening, so that a path
// swapped during the run cannot give it another file's bytes.
TEST(SourceTest, ASourceIsOpenedOnceAlsoWhenItsEncodingIsJudged) {
  TempDir dir;
  WriteFile(dir / "st1.asc", "Точка1 1 2 3 4 5 6 7 8\r\n" + kGood);
  EXPECT_EQ(RunScript(dir, "cd '" + dir.path().string() + "'\n" +
                               ConvertWatched("KELVARO_SHIM_LOG='" + (dir / "calls") + "'", "st1.asc")),
            0);
  EXPECT_EQ(ReadFile(dir / "st1.asc.csv"), "Точка1  ;   1;  2;  3;       4.000;  5.000;   6;  7;  8\r\n" + kGoodCsv);
  int opens = 0;
  for (const std::string& call : LinesOf(ReadFile(dir / "calls"))) opens += call == "open st1.asc" ? 1 : 0;
  EXPECT_EQ(opens, 1);
}

// A source that grows or shrinks while it is read (an export still being
// copied), is cut in the middle of a line, or is rewritten at the same size
// fails, and its earlier result stays: a table of some of its records must
// not pass for the whole, nor a cut line for a bad record.
TEST(SourceTest, ASourceThatChangesWhileItIsReadFailsAndKeepsTheEarlierResult) {
  for (const char* how : {"grow", "shrink", "cut", "same"}) {
    for (const bool to_stdout : {false, true}) {
      TempDir dir;
      WriteFile(dir / "st1.asc", kGood);
      // Written a while ago, so that a rewrite now shows in its time.
      fs::last_write_time(dir / "st1.asc", fs::file_time_type::clock::now() - std::chrono::hours(1));
      WriteFile(dir / "st1.asc.csv", "earlier");
      const std::string settings = std::string("KELVARO_SHIM_CHANGE=st1.asc KELVARO_SHIM_HOW=") + how;
      EXPECT_EQ(RunScript(dir, "cd '" + dir.path().string() + "'\n" +
                                   ConvertWatched(settings, to_stdout ? "--stdout st1.asc > table" : "st1.asc") +
                                   " 2> stderr\n"),
                1)
          << how << (to_stdout ? " --stdout" : "");
      EXPECT_EQ(ReadFile(dir / "stderr"), "st1.asc: File \"st1.asc\" changed while it was being read\n") << how;
      EXPECT_EQ(ReadFile(dir / "st1.asc.csv"), "earlier") << how;
      EXPECT_TRUE(TemporaryFilesIn(dir).empty()) << how;
    }
  }
}

// Temporary files that runs ended by SIGKILL or a crash left beside a result
// are removed by the next run into that folder: the current user's, whose
// lock no live run holds. A live run's, another user's and files that only
// look alike stay.
TEST(ResultFileTest, TheNextRunRemovesDeadRunsTemporaryFilesOnly) {
  TempDir dir;
  WriteFile(dir / "st1.asc", kGood);
  for (const char* name : {".kelvaro-123.tmp", ".kelvaro-456.tmp", ".kelvaro-789.tmp", ".kelvaro-abc.tmp"}) {
    WriteFile(dir / name, "left by some run");
  }
  // A live run's lock, held here as its writer would hold it.
  const int live = ::open((dir / ".kelvaro-456.tmp").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(live, 0);
  ASSERT_EQ(::flock(live, LOCK_EX | LOCK_NB), 0);
  std::vector<std::string> kept = {".kelvaro-456.tmp", ".kelvaro-abc.tmp"};
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown((dir / ".kelvaro-789.tmp").c_str(), 65534, 65534), 0);
    kept.insert(kept.begin() + 1, ".kelvaro-789.tmp");
  }

  EXPECT_EQ(RunScript(dir, "cd '" + dir.path().string() + "'\n" + Convert("st1.asc")), 0);
  ::close(live);
  EXPECT_EQ(ReadFile(dir / "st1.asc.csv"), kGoodCsv);
  EXPECT_EQ(TemporaryFilesIn(dir), kept);
}

// Runs killed with SIGKILL at random moments, most of them while the table is
// being written: each leaves the earlier result or the whole new one, and
// after the next run no temporary file is left. The counts go to the log.
TEST(ResultFileTest, RunsKilledAtRandomMomentsLeaveNoTemporaryFileAfterTheNextRun) {
  TempDir dir;
  std::string records;
  for (int i = 0; i < 150'000; ++i) records += "P" + std::to_string(i) + " 123 45 30 105.234 1.5 90 12 10\r\n";
  WriteFile(dir / "big.asc", records);
  ASSERT_EQ(RunScript(dir, Convert("--stdout '" + (dir / "big.asc") + "' > '" + (dir / "whole.csv") + "'")), 0);
  const std::string whole = ReadFile(dir / "whole.csv");
  std::filesystem::remove(dir / "whole.csv");
  WriteFile(dir / "big.asc.csv", "earlier");

  const std::string source = dir / "big.asc";
  char* const arguments[] = {const_cast<char*>(KELVARO_CONVERT), const_cast<char*>(source.c_str()), nullptr};
  const auto run = [&] {
    pid_t pid = 0;
    EXPECT_EQ(::posix_spawn(&pid, KELVARO_CONVERT, nullptr, nullptr, arguments, environ), 0);
    return pid;
  };
  // The shortest of three runs, so that the kills fall before, during and
  // after the writing of the table, most of them during it.
  int status = 0;
  auto length = std::chrono::microseconds::max();
  for (int i = 0; i < 3; ++i) {
    const auto started = std::chrono::steady_clock::now();
    ::waitpid(run(), &status, 0);
    length = std::min(length, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                                    started));
  }
  ASSERT_EQ(ReadFile(dir / "big.asc.csv"), whole);
  WriteFile(dir / "big.asc.csv", "earlier");

  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<long> delay(0, length.count());
  constexpr int kKills = 40;
  int left_temporary = 0;
  int replaced = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    const pid_t pid = run();
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    const std::string result = ReadFile(dir / "big.asc.csv");
    EXPECT_TRUE(result == "earlier" || result == whole) << "a result of " << result.size() << " bytes";
    replaced += result == whole ? 1 : 0;
    left_temporary += TemporaryFilesIn(dir).empty() ? 0 : 1;
  }
  std::cout << kKills << " runs killed: " << left_temporary << " left a temporary file, " << replaced
            << " had replaced the result\n";
  RecordProperty("kills", kKills);
  RecordProperty("kills_leaving_a_temporary_file", left_temporary);

  ::waitpid(run(), &status, 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(dir / "big.asc.csv"), whole);
  EXPECT_TRUE(TemporaryFilesIn(dir).empty());
}

// A source of records without end, fed through a named pipe: the converter
// streams it, and a signal that ends the run while the result is being written
// leaves no half-written temporary file; a signal the converter was started to
// ignore changes nothing.
TEST(ResultFileTest, ASignalDuringTheWritingLeavesNoTemporaryFile) {
  std::string records;
  for (int i = 0; i < 20'000; ++i) records += "P" + std::to_string(i) + " 123 45 30 105.234 1.5 90 12 10\r\n";
  const struct {
    const char* signal;
    bool ignored;
    int status;  // the shell's: 128 + the signal's number, or the converter's own
  } kCases[] = {{"TERM", false, 128 + SIGTERM}, {"INT", false, 128 + SIGINT}, {"HUP", false, 128 + SIGHUP},
                {"HUP", true, 0}};
  for (const auto& c : kCases) {
    TempDir dir;
    WriteFile(dir / "records", records);
    WriteFile(dir / "pipe.asc.csv", "earlier");
    // The writer keeps the pipe open after the records, so that the converter
    // waits there with part of its table written: once cat is through, the
    // converter has read all but the pipe's buffer of them. Job control keeps
    // the shell from starting it with SIGINT ignored.
    const std::string script = "set -m\ncd '" + dir.path().string() + "'\n" +
                               (c.ignored ? "trap '' " + std::string(c.signal) + "\n" : "") +
                               "mkfifo pipe.asc\n" + Convert("pipe.asc") + " &\nconverter=$!\n" +
                               "exec 3> pipe.asc\ncat records >&3\nsleep 0.2\n" +
                               "kill -" + c.signal + " $converter\nsleep 0.2\nexec 3>&-\n" +
                               "wait $converter\nstatus=$?\nrm pipe.asc records\nexit $status\n";
    EXPECT_EQ(RunScript(dir, script), c.status) << c.signal << (c.ignored ? " ignored" : "");
    if (c.ignored) {
      EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"pipe.asc.csv"});
      EXPECT_EQ(ReadFile(dir / "pipe.asc.csv").size(), 57u * 20'000);  // every line of the table
    } else {
      EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"pipe.asc.csv"}) << c.signal;
      EXPECT_EQ(ReadFile(dir / "pipe.asc.csv"), "earlier") << c.signal;
    }
  }
}

// A file-size limit is a full disk: the run reports it and leaves the earlier
// result, instead of being killed by SIGXFSZ.
TEST(ResultFileTest, AFileSizeLimitIsReportedAsAFullDisk) {
  TempDir dir;
  std::string records;
  for (int i = 0; i < 20'000; ++i) records += "P1 123 45 30 105.234 1.5 90 12 10\r\n";
  WriteFile(dir / "big.asc", records);
  WriteFile(dir / "big.asc.csv", "earlier");
  EXPECT_EQ(RunScript(dir, "cd '" + dir.path().string() + "'\nulimit -f 100\n" + Convert("big.asc") + " 2> stderr\n"), 1);
  EXPECT_EQ(ReadFile(dir / "stderr"), "big.asc: Disk Full (code 101)\n");
  EXPECT_EQ(ReadFile(dir / "big.asc.csv"), "earlier");
  EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"big.asc", "big.asc.csv", "stderr"}));
}

// Standard input and devices stream like any source: "-" with --stdout reads
// standard input, and a device without end is read for as long as it runs,
// without any copy of it on disk.
TEST(SourceTest, StandardInputAndDevicesAreStreamed) {
  TempDir dir;
  TempDir temporary;
  WriteFile(dir / "good.asc", kGood);
  EXPECT_EQ(RunScript(dir, "cd '" + dir.path().string() + "'\n" + Convert("--stdout - < good.asc > table")), 0);
  EXPECT_EQ(ReadFile(dir / "table"), kGoodCsv);

  const std::string endless = "cd '" + dir.path().string() + "'\nexport TMPDIR='" + temporary.path().string() +
                              "'\ntimeout 1 " + Convert("--stdout /dev/zero") + " > zeros\n";
  EXPECT_EQ(RunScript(dir, endless), 124);  // ended by timeout, not by running out of memory
  EXPECT_EQ(ReadFile(dir / "zeros"), "");
  EXPECT_TRUE(ListFolder(temporary.path()).empty());
}

// A source of any shape converts in the same small memory: a line of 300 MB
// of blanks, and records each followed by an empty line, under a limit of
// 64 MB of address space, which a copy of the line would break.
TEST(SourceTest, LongLinesAndManyEmptyLinesNeedNoMoreMemory) {
#ifdef KELVARO_SANITIZED
  GTEST_SKIP() << "a sanitizer reserves more address space than the limit";
#endif
  TempDir dir;
  const std::string limited = "cd '" + dir.path().string() + "'\nulimit -v 65536\n";
  EXPECT_EQ(RunScript(dir, limited + "{ head -c 300000000 /dev/zero | tr '\\0' ' '; printf 'P1 1 2 3 4 5 6 7 8\\r\\n'; } | " +
                               Convert("--stdout - > table")),
            0);
  EXPECT_EQ(ReadFile(dir / "table"), "P1      ;   1;  2;  3;       4.000;  5.000;   6;  7;  8\r\n");
  EXPECT_EQ(RunScript(dir, limited + "yes 'P1 1 2 3 4 5 6 7 8\r\n' | head -n 2000000 | " +
                               Convert("--stdout - | wc -l > lines")),
            0);
  EXPECT_EQ(ReadFile(dir / "lines"), "1000000\n");
}

}  // namespace

// kelvaro-convert with results that are links or belong to another user,
// sources that are pipes, devices or standard input, and runs that a signal or
// a file-size limit cuts short in the middle of writing the result.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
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
    // waits there with part of its table written. Job control keeps the shell
    // from starting it with SIGINT ignored.
    const std::string script = "set -m\ncd '" + dir.path().string() + "'\n" +
                               (c.ignored ? "trap '' " + std::string(c.signal) + "\n" : "") +
                               "mkfifo pipe.asc\n" + Convert("pipe.asc") + " &\nconverter=$!\n" +
                               "exec 3> pipe.asc\ncat records >&3\n" +
                               "for i in $(seq 100); do ls -a | grep -q '^\\.kelvaro-' && break; sleep 0.05; done\n" +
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
  EXPECT_EQ(RunScript(dir, limited + "{ head -c 300000000 /dev/zero; printf 'P1 1 2 3 4 5 6 7 8\\r\\n'; } | " +
                               Convert("--stdout - > table")),
            0);
  EXPECT_EQ(ReadFile(dir / "table"), "P1      ;   1;  2;  3;       4.000;  5.000;   6;  7;  8\r\n");
  EXPECT_EQ(RunScript(dir, limited + "yes 'P1 1 2 3 4 5 6 7 8\r\n' | head -n 2000000 | " +
                               Convert("--stdout - | wc -l > lines")),
            0);
  EXPECT_EQ(ReadFile(dir / "lines"), "1000000\n");
}

}  // namespace

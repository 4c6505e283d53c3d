// kelvaro-convert as a user runs it: exit status, standard error, files left behind.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/cli/good_export.h"
#include "tests/support/test_files.h"

namespace {

using kelvaro::test::kGood;
using kelvaro::test::kGoodCsv;
using kelvaro::test::ReadFile;
using kelvaro::test::TempDir;
using kelvaro::test::WriteFile;

const std::string kBad = "P1 123 45 30 105.234 1.5 90 12 10\r\nP2 200 0 5 12 0 89\r\n";
// A numeric point name with its last number missing: eight numbers and no name.
const std::string kNameless = "1013 213 8 58 111.913 1.300 90 13 9\r\n1014 65 30 7 34.713 1.600 94 6\r\n";

struct CliCase {
  const char* name;
  std::vector<std::string> arguments;
  int status;
  std::string stderr_text;
  std::string stdout_text;                      // checked when not empty
  std::set<std::string> files_after;            // every file in the folder afterwards
  std::vector<std::pair<std::string, std::string>> contents;  // file and its bytes afterwards
};

void PrintTo(const CliCase& c, std::ostream* out) {
  *out << c.name << ": kelvaro-convert";
  for (const std::string& argument : c.arguments) *out << " '" << argument << "'";
  *out << ", status " << c.status;
}

class CliTest : public ::testing::TestWithParam<CliCase> {
 protected:
  void SetUp() override {
    WriteFile(dir_ / "good.asc", kGood);
    WriteFile(dir_ / "bad.asc", kBad);
    WriteFile(dir_ / "bad.asc.csv", "an earlier result");
    WriteFile(dir_ / "ctrlz.asc", kGood + "\x1a" + "P3 1 2 3 4 5 6 7 8\r\n");
    WriteFile(dir_ / "ctrlz-end.asc", kGood + "\x1a\r\n \x1a");
    WriteFile(dir_ / "utf8-ctrlz.asc", "Точка1 1 2 3 4 5 6 7 8\r\n\x1a\xff");
    WriteFile(dir_ / "nameless.asc", kNameless);
    WriteFile(dir_ / "notepad.asc", "\xEF\xBB\xBFST1 1 2 3 4 5 6 7 8\r\n");
    std::filesystem::create_directory(dir_ / "folder.asc");
  }

  // Runs the converter in the test folder; returns its exit status.
  int RunConverter(const std::vector<std::string>& arguments) {
    std::string command = "cd '" + dir_.path().string() + "' && '" KELVARO_CONVERT "'";
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    command += " > '" + out_.path().string() + "/stdout' 2> '" + out_.path().string() + "/stderr'";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  std::set<std::string> FilesInFolder() const {
    const std::vector<std::string> names = kelvaro::test::ListFolder(dir_.path());
    return std::set<std::string>(names.begin(), names.end());
  }

  TempDir dir_;
  TempDir out_;
};

const std::set<std::string> kStart = {"good.asc",   "bad.asc",      "bad.asc.csv", "ctrlz.asc", "ctrlz-end.asc",
                                       "utf8-ctrlz.asc", "folder.asc", "nameless.asc", "notepad.asc"};
const std::string kCutOffAtLine = ": warning: the text ends at a Ctrl-Z (byte 26) on this line; the lines after it "
                                  "are not converted\n";

std::set<std::string> With(std::set<std::string> names, const std::string& added) {
  names.insert(added);
  return names;
}

TEST_P(CliTest, ExitsReportsAndLeavesItsFiles) {
  const CliCase& c = GetParam();
  EXPECT_EQ(RunConverter(c.arguments), c.status);
  const std::string error_text = ReadFile(out_ / "stderr");
  if (c.status == 2) {
    EXPECT_EQ(error_text.substr(0, c.stderr_text.size()), c.stderr_text);
  } else {
    EXPECT_EQ(error_text, c.stderr_text);
  }
  if (!c.stdout_text.empty()) {
    EXPECT_EQ(ReadFile(out_ / "stdout"), c.stdout_text);
  }
  EXPECT_EQ(FilesInFolder(), c.files_after);
  for (const auto& [file, bytes] : c.contents) EXPECT_EQ(ReadFile(dir_ / file), bytes) << file;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliTest,
    ::testing::Values(
        CliCase{"OneFile", {"good.asc"}, 0, "", "", With(kStart, "good.asc.csv"), {{"good.asc.csv", kGoodCsv}}},
        CliCase{"SeveralFilesWithOneBad",
                {"bad.asc", "good.asc"},
                1,
                "bad.asc:2: Invalid input (code 106)\n",
                "",
                With(kStart, "good.asc.csv"),
                {{"good.asc.csv", kGoodCsv}, {"bad.asc.csv", "an earlier result"}}},
        CliCase{"RecordWithoutAName", {"nameless.asc"}, 1, "nameless.asc:2: Invalid input (code 106)\n", "", kStart,
                {}},
        CliCase{"Stdout", {"--stdout", "good.asc"}, 0, "", kGoodCsv, kStart, {}},
        CliCase{"DecimalComma",
                {"--decimal-comma", "--stdout", "good.asc"},
                0,
                "",
                "P1      ; 123; 45; 30;     105,234;  1,500;  90; 12; 10\r\n"
                "P2      ; 200;  0;  5;      12,000;  0,000;  89; 59; 59\r\n",
                kStart,
                {}},
        CliCase{"MissingFile", {"missing.asc"}, 1, "missing.asc: Unable to open file \"missing.asc\"\n", "", kStart, {}},
        CliCase{"Directory", {"folder.asc"}, 1, "folder.asc: Unable to open file \"folder.asc\"\n", "", kStart, {}},
        CliCase{"NoArguments", {}, 2, "kelvaro-convert: no source file given\n", "", kStart, {}},
        CliCase{"UnknownOption", {"--fast", "good.asc"}, 2, "kelvaro-convert: unknown option '--fast'\n", "", kStart, {}},
        CliCase{"StdoutWithTwoFiles", {"--stdout", "good.asc", "bad.asc"}, 2,
                "kelvaro-convert: --stdout takes one source file\n", "", kStart, {}},
        CliCase{"EmptyPath", {"good.asc", ""}, 2, "kelvaro-convert: a file name is empty", "", kStart, {}},
        // Notepad's byte order mark is no part of the first name.
        CliCase{"ByteOrderMark", {"--stdout", "notepad.asc"}, 0, "",
                "ST1     ;   1;  2;  3;       4.000;  5.000;   6;  7;  8\r\n", kStart, {}},
        CliCase{"StandardInputWithoutStdout", {"-"}, 2, "kelvaro-convert: standard input (-) needs --stdout\n", "",
                kStart, {}},
        // A name that could forge a line of its own is quoted as GNU tools quote it.
        CliCase{"NameWithNewlines", {"miss\nx:5: Invalid input (code 106)\nz.asc"}, 1,
                "'miss'$'\\n''x:5: Invalid input (code 106)'$'\\n''z.asc': Unable to open file "
                "\"miss\\nx:5: Invalid input (code 106)\\nz.asc\"\n",
                "", kStart, {}},
        // Lines before the bad record may have gone out already: the status tells.
        CliCase{"StdoutAfterABadRecord", {"--stdout", "bad.asc"}, 1, "bad.asc:2: Invalid input (code 106)\n", "",
                kStart, {}},
        CliCase{"Version", {"--version"}, 0, "", "kelvaro-convert 5.2\n", kStart, {}},
        // Records after a Ctrl-Z are not converted, and the user is told; blanks after it are nothing to tell.
        CliCase{"CtrlZBeforeMoreRecords", {"ctrlz.asc"}, 0, "ctrlz.asc:3" + kCutOffAtLine, "",
                With(kStart, "ctrlz.asc.csv"), {{"ctrlz.asc.csv", kGoodCsv}}},
        CliCase{"CtrlZBeforeBlanksOnly", {"--stdout", "ctrlz-end.asc"}, 0, "", kGoodCsv, kStart, {}},
        // Nothing after the Ctrl-Z takes part in judging the encoding either: the name keeps its letters.
        CliCase{"CtrlZBeforeAStrayByte", {"--stdout", "utf8-ctrlz.asc"}, 0, "utf8-ctrlz.asc:2" + kCutOffAtLine,
                "Точка1  ;   1;  2;  3;       4.000;  5.000;   6;  7;  8\r\n", kStart, {}},
        // The workbook beside each source, as the table would be, with the same errors.
        CliCase{"Workbook", {"--xlsx", "good.asc"}, 0, "", "", With(kStart, "good.asc.xlsx"), {}},
        CliCase{"WorkbooksWithOneBad",
                {"--xlsx", "bad.asc", "good.asc"},
                1,
                "bad.asc:2: Invalid input (code 106)\n",
                "",
                With(kStart, "good.asc.xlsx"),
                {{"bad.asc.csv", "an earlier result"}}},
        CliCase{"WorkbookOfAMissingFile", {"--xlsx", "missing.asc"}, 1,
                "missing.asc: Unable to open file \"missing.asc\"\n", "", kStart, {}},
        CliCase{"WorkbookWithDecimalComma", {"--xlsx", "--decimal-comma", "good.asc"}, 2,
                "kelvaro-convert: --decimal-comma does not go with --xlsx", "", kStart, {}}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(CliReadOnlyTest, AReadOnlyResultFolderFailsAndWritesNothing) {
  TempDir dir;
  TempDir out;
  std::filesystem::create_directory(dir / "ro");
  WriteFile(dir / "ro/st1.asc", kGood);
  if (!kelvaro::test::MakeReadOnly(dir / "ro")) GTEST_SKIP() << "cannot make a read-only folder here";
  const std::string command = "'" KELVARO_CONVERT "' '" + (dir / "ro/st1.asc") + "' 2> '" + (out / "stderr") + "'";
  const int raw = std::system(command.c_str());
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  EXPECT_EQ(ReadFile(out / "stderr"), dir / "ro/st1.asc" + ": Unable to create file \"" + (dir / "ro/st1.asc.csv") + "\"\n");
  EXPECT_EQ(kelvaro::test::ListFolder(dir / "ro"), std::vector<std::string>{"st1.asc"});
}

// Runs a bash script in `dir`; returns its exit status.
int RunScript(const TempDir& dir, const std::string& script) {
  WriteFile(dir / "run.sh", "cd '" + dir.path().string() + "'\n" + script);
  const int raw = std::system(("bash '" + (dir / "run.sh") + "'").c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// A pipe is read once, so its encoding is judged on its first character that
// is not ASCII: a later name in another encoding fails with its line, however
// far on, rather than giving a table of both. A regular file redirected to
// standard input is judged whole, as a named one (single-byte here), and a
// byte order mark makes a pipe UTF-8.
TEST(CliPipeTest, APipesEncodingIsJudgedOnItsFirstLetterAndNeverMixed) {
  TempDir dir;
  std::string ascii;
  for (int i = 0; i < 8000; ++i) ascii += "P" + std::to_string(i) + " 123 45 30 105.234 1.5 90 12 10\r\n";
  ASSERT_GT(ascii.size(), 256u * 1024);
  WriteFile(dir / "mixed.asc", "Точка1 1 2 3 4 5 6 7 8\r\n" + ascii + "\xD2\xEE\xF7\xEA\xE0 1 2 3 4 5 6 7 8\r\n");
  WriteFile(dir / "bom.asc", "\xEF\xBB\xBF" "Ab 1 2 3 4 5 6 7 8\r\nТочка1 1 2 3 4 5 6 7 8\r\n");
  const std::string convert = "'" KELVARO_CONVERT "' --stdout - ";
  EXPECT_EQ(RunScript(dir, "cat mixed.asc | " + convert + "> table 2> stderr"), 1);
  EXPECT_EQ(ReadFile(dir / "stderr"), "-:8002: Invalid input (code 106)\n");

  EXPECT_EQ(RunScript(dir, convert + "< mixed.asc > table 2> stderr"), 0);
  EXPECT_EQ(ReadFile(dir / "stderr"), "");
  const std::string table = ReadFile(dir / "table");
  EXPECT_EQ(table.substr(0, 9), "\xD0\xA2\xD0\xBE\xD1\x87\xD0\xBA;");  // eight bytes, one to a letter
  EXPECT_EQ(table.substr(table.size() - 57, 9), "\xD2\xEE\xF7\xEA\xE0   ;");

  EXPECT_EQ(RunScript(dir, "cat bom.asc | " + convert + "> table 2> stderr"), 0);
  EXPECT_EQ(ReadFile(dir / "table"),
            "Ab      ;   1;  2;  3;       4.000;  5.000;   6;  7;  8\r\n"
            "Точка1  ;   1;  2;  3;       4.000;  5.000;   6;  7;  8\r\n");
}

// A workbook's bytes are not sent to a terminal.
TEST(CliPipeTest, AWorkbookIsNotWrittenToATerminal) {
  TempDir dir;
  WriteFile(dir / "good.asc", kGood);
  EXPECT_EQ(RunScript(dir, "script -qec \"'" KELVARO_CONVERT "' --xlsx --stdout good.asc 2> stderr\" /dev/null > shown"),
            2);
  EXPECT_EQ(ReadFile(dir / "stderr"),
            "kelvaro-convert: a workbook is not written to a terminal; redirect standard output to a file\n");
  EXPECT_EQ(ReadFile(dir / "shown"), "");
}

TEST(CliPipeTest, AReaderThatStopsEarlyEndsTheRunCleanly) {
  TempDir dir;
  TempDir temporary;  // nothing may be left here
  std::string source;
  for (int i = 0; i < 200'000; ++i) source += "P" + std::to_string(i) + " 123 45 30 105.234 1.5 90 12 10\r\n";
  WriteFile(dir / "big.asc", source);
  WriteFile(dir / "run.sh", "TMPDIR='" + temporary.path().string() + "' '" KELVARO_CONVERT "' --stdout '" +
                                (dir / "big.asc") + "' 2> '" + (dir / "stderr") +
                                "' | head -c 100 > /dev/null\nexit ${PIPESTATUS[0]}\n");
  const int raw = std::system(("bash '" + (dir / "run.sh") + "'").c_str());
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  EXPECT_EQ(ReadFile(dir / "stderr"), dir / "big.asc" + ": standard output was closed\n");
  EXPECT_TRUE(std::filesystem::is_empty(temporary.path()));
}

}  // namespace

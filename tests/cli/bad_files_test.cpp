// kelvaro-convert handed files and folders it cannot use as they stand: each
// case ends in its result or its error line, the user's files keep their bytes
// unless a new result was written whole, and nothing is left in the temporary
// folder when the program ends. Cases cli_test.cpp covers (a missing source, a folder as
// source, a read-only result folder) are not repeated here.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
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

const std::string kEarlier = "an earlier result";

// File names in bytes; a name may hold at most 255 of them on the usual file systems.
const std::string kName300 = std::string(296, 'n') + ".asc";
const std::string kName240 = std::string(236, 's') + ".asc";  // its result name has 244 bytes
const std::string kName252 = std::string(248, 'r') + ".asc";  // its result name would have 256
const std::string kCyrillicUtf8 = "Станция 1.asc";
const std::string kCyrillic1251 = "\xd1\xf2\xe0\xed\xf6\xe8\xff 1.asc";  // the same name in Windows-1251

// Where a case runs: the folder it converts in and the temporary location the
// program makes its work folder under.
struct Place {
  const TempDir& dir;
  const TempDir& tmp;
};

struct BadFileCase {
  const char* name;
  // Puts the case's files in place beside good.asc; false when this machine
  // cannot set the case up, which then skips it.
  std::function<bool(const Place&)> prepare;
  std::vector<std::string> arguments;
  std::string tmpdir;   // TMPDIR below the test's temporary folder; empty for that folder itself
  bool as_other_user;   // run without the rights of the files' owner
  int status;
  std::string stderr_text;
  bool stderr_prefix_only;  // the reason after it comes from the system library
  std::map<std::string, std::string> files_after;  // every file in the folder afterwards, with its bytes
};

void PrintTo(const BadFileCase& c, std::ostream* out) { *out << c.name << ", status " << c.status; }

bool Nothing(const Place&) { return true; }

bool Source(const Place& place, const std::string& name) {
  WriteFile(place.dir / name, kGood);
  return true;
}

// A user with none of the files' rights: the nobody account when running as
// root (through setpriv), the current user otherwise.
const char* const kAsNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";

bool CanRunAsNobody() {
  if (::geteuid() != 0) return true;
  const std::string probe = std::string(kAsNobody) + "test -x '" KELVARO_CONVERT "' 2>/dev/null";
  const int raw = std::system(probe.c_str());
  return WIFEXITED(raw) && WEXITSTATUS(raw) == 0;
}

class BadFileTest : public ::testing::TestWithParam<BadFileCase> {
 protected:
  void SetUp() override { WriteFile(dir_ / "good.asc", kGood); }

  int RunConverter(const BadFileCase& c) {
    const std::string tmpdir = c.tmpdir.empty() ? tmp_.path().string() : tmp_ / c.tmpdir;
    std::string command = "cd '" + dir_.path().string() + "' && TMPDIR='" + tmpdir + "' ";
    if (c.as_other_user && ::geteuid() == 0) command += kAsNobody;
    command += "'" KELVARO_CONVERT "'";
    for (const std::string& argument : c.arguments) command += " '" + argument + "'";
    command += " > '" + (out_ / "stdout") + "' 2> '" + (out_ / "stderr") + "'";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  static std::set<std::string> NamesIn(const std::filesystem::path& folder) {
    const std::vector<std::string> names = kelvaro::test::ListFolder(folder);
    return std::set<std::string>(names.begin(), names.end());
  }

  TempDir dir_;
  TempDir out_;
  TempDir tmp_;
};

TEST_P(BadFileTest, EndsInItsResultOrErrorAndLeavesNoOtherFiles) {
  const BadFileCase& c = GetParam();
  if (!c.prepare({dir_, tmp_})) GTEST_SKIP() << "this machine cannot set the case up";
  if (c.as_other_user) {
    if (!CanRunAsNobody()) GTEST_SKIP() << "cannot run the converter as another user here";
    // The other user may enter the folders, but has no right to the source.
    ::chmod(dir_.path().c_str(), 0755);
    ::chmod(tmp_.path().c_str(), 01777);
  }
  const std::set<std::string> temporary_before = NamesIn(tmp_.path());

  EXPECT_EQ(RunConverter(c), c.status);
  const std::string error_text = ReadFile(out_ / "stderr");
  if (c.stderr_prefix_only) {
    EXPECT_EQ(error_text.substr(0, c.stderr_text.size()), c.stderr_text);
    EXPECT_GT(error_text.size(), c.stderr_text.size() + 1) << "no reason given";
  } else {
    EXPECT_EQ(error_text, c.stderr_text);
  }
  EXPECT_EQ(ReadFile(out_ / "stdout"), "");

  std::set<std::string> expected_names;
  for (const auto& [name, bytes] : c.files_after) expected_names.insert(name);
  EXPECT_EQ(NamesIn(dir_.path()), expected_names);
  for (const auto& [name, bytes] : c.files_after) {
    kelvaro::test::MakeWritable(dir_ / name);  // readable again, to compare
    EXPECT_TRUE(ReadFile(dir_ / name) == bytes) << name.substr(0, 40) << " holds other bytes";
  }
  // Nothing was left in the temporary folder.
  EXPECT_EQ(NamesIn(tmp_.path()), temporary_before);
}

std::map<std::string, std::string> Good() { return {{"good.asc", kGood}}; }

std::map<std::string, std::string> GoodAnd(std::map<std::string, std::string> more) {
  more.emplace("good.asc", kGood);
  return more;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadFileTest,
    ::testing::Values(
        BadFileCase{"SourceNameOf300Bytes", Nothing, {kName300}, "", false, 1,
                    kName300 + ": Unable to open file \"" + kName300 + "\"\n", false, Good()},
        BadFileCase{"SourceNameNearTheLongestAllowed", [](const Place& p) { return Source(p, kName240); },
                    {kName240}, "", false, 0, "", false,
                    GoodAnd({{kName240, kGood}, {kName240 + ".csv", kGoodCsv}})},
        BadFileCase{"ResultNameLongerThanAllowed", [](const Place& p) { return Source(p, kName252); },
                    {kName252}, "", false, 1,
                    kName252 + ": Unable to create file \"" + kName252 + ".csv\"\n", false,
                    GoodAnd({{kName252, kGood}})},
        BadFileCase{"CyrillicNameInUtf8", [](const Place& p) { return Source(p, kCyrillicUtf8); },
                    {kCyrillicUtf8}, "", false, 0, "", false,
                    GoodAnd({{kCyrillicUtf8, kGood}, {kCyrillicUtf8 + ".csv", kGoodCsv}})},
        BadFileCase{"CyrillicNameInWindows1251", [](const Place& p) { return Source(p, kCyrillic1251); },
                    {kCyrillic1251}, "", false, 0, "", false,
                    GoodAnd({{kCyrillic1251, kGood}, {kCyrillic1251 + ".csv", kGoodCsv}})},
        BadFileCase{"ReadOnlyResultFile",
                    [](const Place& p) {
                      WriteFile(p.dir / "good.asc.csv", kEarlier);
                      return kelvaro::test::MakeReadOnly(p.dir / "good.asc.csv");
                    },
                    {"good.asc"}, "", false, 1, "good.asc: Unable to create file \"good.asc.csv\"\n", false,
                    GoodAnd({{"good.asc.csv", kEarlier}})},
        BadFileCase{"UnreadableSource",
                    [](const Place& p) { return Source(p, "locked.asc") && ::chmod((p.dir / "locked.asc").c_str(), 0) == 0; },
                    {"locked.asc"}, "", true, 1, "locked.asc: Unable to open file \"locked.asc\"\n", false,
                    GoodAnd({{"locked.asc", kGood}})},
        BadFileCase{"SourceWhoseReadingFails",  // opens, then fails as a damaged stick would
                    [](const Place&) { return std::filesystem::exists("/proc/self/mem"); },
                    {"/proc/self/mem"}, "", false, 1, "/proc/self/mem: Unable to open file \"/proc/self/mem\"\n",
                    false, Good()},
        // The conversion streams from the source to its result: it needs no
        // temporary folder, so one that is missing or read-only changes nothing.
        BadFileCase{"TemporaryFolderMissing", Nothing, {"good.asc"}, "missing", false, 0, "", false,
                    GoodAnd({{"good.asc.csv", kGoodCsv}})},
        BadFileCase{"TemporaryFolderReadOnly",
                    [](const Place& p) {
                      std::filesystem::create_directory(p.tmp / "ro");
                      return kelvaro::test::MakeReadOnly(p.tmp / "ro");
                    },
                    {"good.asc"}, "ro", false, 0, "", false, GoodAnd({{"good.asc.csv", kGoodCsv}})}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

}  // namespace

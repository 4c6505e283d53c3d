// A source read through one opening: going back to its start for the
// judgement of its encoding, a source that changes while it is read, and on
// Windows one that another program holds open for writing.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

#include "convert/io_error.h"
#include "platform/source_file.h"
#include "platform/test_hooks.h"
#include "tests/support/test_files.h"

namespace kelvaro {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Reading the file again from its start leaves the reading where it was.
TEST(SourceFileTest, ReadingFromTheStartAgainLeavesTheReadingWhereItWas) {
  TempDir dir;
  WriteFile(dir / "st1.asc", "first line\r\nsecond line\r\n");
  SourceFile file(dir / "st1.asc", SourceFile::Kinds::kAny);
  ASSERT_TRUE(file.regular());
  EXPECT_EQ(file.size(), 25u);
  char start[12];
  ASSERT_EQ(file.Read(start, sizeof start), sizeof start);
  std::string whole;
  file.ReadFromStart([&whole](std::string_view piece) {
    whole += piece;
    return true;
  });
  EXPECT_EQ(whole, "first line\r\nsecond line\r\n");
  char rest[64];
  EXPECT_EQ(std::string(rest, file.Read(rest, sizeof rest)), "second line\r\n");
  file.CheckUnchanged();
}

// A file that grows or shrinks while the read step loads it (an export still
// being copied, a program rewriting it) is refused, naming it, rather than
// shown as some of it. On Windows the source refuses writers while it is
// read, so nothing can change it.
TEST(SourceFileTest, ASourceThatChangesWhileItIsLoadedIsRefused) {
  for (const bool grows : {true, false}) {
    TempDir dir;
    const std::string source = dir / "st1.asc";
    const std::string text = "P1 123 45 30 105.234 1.5 90 12 10\r\n";
    WriteFile(source, text);
    bool changed = false;
    bool done = false;
    test_hooks::after_source_read = [&](const std::string& path) {
      if (std::exchange(done, true)) return;
      try {
        WriteFile(path, grows ? text + "P2 1 2 3 4 5 6 7 8\r\n" : "P1");
        changed = true;
      } catch (const std::runtime_error&) {
      }
    };
    try {
      const PaneText loaded = LoadSourceText(source);
      EXPECT_FALSE(changed) << (grows ? "a growing" : "a shrinking") << " source was loaded";
      EXPECT_EQ(loaded, text);
    } catch (const SourceChangedError& e) {
      EXPECT_TRUE(changed);
      EXPECT_EQ(std::string(e.what()), "File \"" + source + "\" changed while it was being read");
    }
    test_hooks::after_source_read = nullptr;
#ifdef _WIN32
    EXPECT_FALSE(changed);
#else
    EXPECT_TRUE(changed);
#endif
  }
  TempDir dir;
  WriteFile(dir / "st1.asc", "P1 1 2 3 4 5 6 7 8\nP2 1 2 3 4 5 6 7 8");
  EXPECT_EQ(LoadSourceText(dir / "st1.asc"), "P1 1 2 3 4 5 6 7 8\r\nP2 1 2 3 4 5 6 7 8");
}

#ifdef _WIN32
// A spreadsheet that has the export open holds it for writing, and the source
// is opened refusing writers: the reading says the file is held, not that it
// cannot be opened, and reads it once it is closed.
TEST(SourceFileTest, ASourceHeldOpenByAnotherProgramIsReportedAsSuchUntilItIsClosed) {
  TempDir dir;
  const std::string source = dir / "Съёмка.asc";
  WriteFile(source, "P1 1 2 3 4 5 6 7 8\n");
  test::HeldOpen held(source);
  try {
    LoadSourceText(source);
    ADD_FAILURE() << "a held source was read";
  } catch (const FileInUseError& e) {
    EXPECT_EQ(e.path(), source);
    EXPECT_EQ(std::string(e.what()), "File \"" + source + "\" is open in another program");
  }
  held.Release();
  EXPECT_EQ(LoadSourceText(source), "P1 1 2 3 4 5 6 7 8\r\n");
}
#endif

}  // namespace
}  // namespace kelvaro

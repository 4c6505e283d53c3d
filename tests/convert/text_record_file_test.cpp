/*
 * Checks TextRecordFile against real files: bytes are written to a temporary folder and read back
 * through the class, or written through the class and compared byte for byte after closing.
 * Failures are compared as the numeric codes carried by IoError, with 0 standing for no error. A
 * file object is closed, open for reading or open for writing, and the tests pin which operations
 * each state allows. Reading shares one position among fields, numbers and lines, so the order of
 * calls in a test is part of what it checks.
 */
#include "convert/text_record_file.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <algorithm>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "convert/fixed_format.h"
#include "convert/io_error.h"
#include "convert/number_text.h"
#include "tests/support/test_files.h"

namespace kelvaro {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Runs `action` and returns the IoError code it raised, or 0 when it raised none.
int CodeRaisedBy(const std::function<void()>& action) {
  // Only IoError is caught; any other exception passes through and fails the running test instead
  // of being mistaken for a code.
  try {
    action();
  } catch (const IoError& e) {
    return e.code();
  }
  return 0;
}

// Reader and Written use different file names, so one test can read and write without the two
// files disturbing each other.
class TextRecordFileTest : public ::testing::Test {
 protected:
  // Opens a file holding `bytes` for reading.
  TextRecordFile& Reader(std::string_view bytes) {
    WriteFile(dir_ / "in.txt", bytes);
    // A second call replaces the earlier object, so a reference returned before it is no longer
    // valid.
    reader_ = std::make_unique<TextRecordFile>(dir_ / "in.txt");
    reader_->OpenForReading();
    return *reader_;
  }

  // Writes through `write` into a fresh file and returns the bytes it holds after closing.
  std::string Written(const std::function<void(TextRecordFile&)>& write) {
    TextRecordFile file(dir_ / "out.txt");
    file.CreateForWriting();
    write(file);
    // The file must be closed before it is read back, as output still held in the buffer would be
    // absent from the result.
    file.Close();
    return ReadFile(dir_ / "out.txt");
  }

  // Declared before reader_ and so destroyed after it: the file object is gone before the folder
  // object is torn down.
  TempDir dir_;
  std::unique_ptr<TextRecordFile> reader_;
};

TEST_F(TextRecordFileTest, ReadsLinesEndedByCrLfCrOrLfAndALastLineWithoutEnd) {
  // The \r\n after a counts as one line end, whereas \n\n after c makes two and so gives the empty
  // fourth line.
  TextRecordFile& file = Reader("a\r\nb\rc\n\nd");
  std::vector<std::string> lines;
  // ReadLine stops in front of the line end and SkipLine takes it, so both are needed: without
  // SkipLine the loop would stay on the end of the first line.
  while (!file.AtEnd()) {
    lines.push_back(file.ReadLine());
    file.SkipLine();
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "", "d"}));
  file.SkipLine();  // at the end of input it does nothing
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ(file.ReadLine(), "");
}

TEST_F(TextRecordFileTest, ByteTwentySixEndsTheInputWhereverItStands) {
  // The literal is split because c and d are hex digits and would otherwise be taken into the \x1a
  // escape.
  TextRecordFile& file = Reader("ab\x1a" "cd\r\nef");
  EXPECT_FALSE(file.AtEnd());
  EXPECT_EQ(file.ReadLine(), "ab");
  EXPECT_TRUE(file.AtEnd());
  file.SkipLine();
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ(file.ReadLine(), "");
  // Nothing is left before byte 26, so the number fails at once; blanks in front of it would have
  // given one zero first, as in the case ByteTwentySixEndsTheNumbers.
  EXPECT_EQ(CodeRaisedBy([&] { file.ReadNumber(); }), 106);
}

TEST_F(TextRecordFileTest, ReadLineTakesLinesLongerThanTheBuffer) {
  const std::string long_line(200'000, 'x');
  TextRecordFile& file = Reader(long_line + "\r\nnext");
  EXPECT_EQ(file.ReadLine(), long_line);
  file.SkipLine();
  EXPECT_EQ(file.ReadLine(), "next");
}

TEST_F(TextRecordFileTest, ReadFieldStopsAfterItsWidthOrAtTheLineEnd) {
  // The first field keeps its padding and the number starts right after its eighth byte. The
  // second finds only P2 before the line end, returns those two bytes and leaves the line end for
  // SkipLine.
  TextRecordFile& file = Reader("P1      123\r\nP2\r\n");
  EXPECT_EQ(file.ReadField(8), "P1      ");
  EXPECT_EQ(file.ReadNumber(), 123.0);
  file.SkipLine();
  EXPECT_EQ(file.ReadField(8), "P2");
  file.SkipLine();
  EXPECT_TRUE(file.AtEnd());
}

// One call of ReadNumber: the value it returns, or the error code it raises.
using Outcome = std::variant<double, int>;

struct NumberCase {
  const char* name;
  std::string input;
  // The type of the literal picks the meaning: 106 is an int and so an error code, 2.0 is a double
  // and so a value. Writing 2 for 2.0 would expect the error "File not found".
  std::vector<Outcome> outcomes;  // successive calls
};

void PrintTo(const NumberCase& c, std::ostream* out) {
  *out << c.name << ": [" << c.input << "], " << c.outcomes.size() << " calls";
}

// Takes WithParamInterface rather than TestWithParam because the fixture already derives from
// ::testing::Test, which must not be inherited twice.
class ReadNumberTest : public TextRecordFileTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(ReadNumberTest, ReadsSuccessiveTokens) {
  // One file serves all the calls, so each outcome also depends on where the call before it
  // stopped; after a failed token reading goes on with the next one.
  TextRecordFile& file = Reader(GetParam().input);
  for (std::size_t call = 0; call < GetParam().outcomes.size(); ++call) {
    SCOPED_TRACE("call " + std::to_string(call + 1));
    const Outcome& expected = GetParam().outcomes[call];
    if (std::holds_alternative<int>(expected)) {
      EXPECT_EQ(CodeRaisedBy([&] { file.ReadNumber(); }), std::get<int>(expected));
    } else {
      // No case expects -1, so a value that was never assigned cannot pass for a result.
      double value = -1;
      EXPECT_EQ(CodeRaisedBy([&] { value = file.ReadNumber(); }), 0);
      EXPECT_EQ(value, std::get<double>(expected));
    }
  }
}

// Read as two tokens, the first 255 ones and then the remaining 45. The whole would still fit a
// double, so the cut shows in the values and not as a range error.
const std::string k300Ones(300, '1');

// A token runs up to a blank or control byte, so "1.5;" fails as a whole and the next call reads
// 2. Blanks with no number after them give 0 once and then 106, while an empty file gives 106
// straight away. Too large a value is an error, too small a one is zero.
INSTANTIATE_TEST_SUITE_P(
    Tokens, ReadNumberTest,
    ::testing::Values(
        NumberCase{"CrossesLineEnds", "  \r\n 17", {17.0}},
        NumberCase{"BlankTailGivesZeroThenFails", "  \r\n", {0.0, 106}},
        NumberCase{"EmptyFileFails", "", {106}},
        NumberCase{"SemicolonBelongsToTheToken", "1.5; 2", {106, 2.0}},
        NumberCase{"DecimalCommaFails", "12,5", {106}},
        NumberCase{"NameFails", "N 3", {106, 3.0}},
        NumberCase{"ExponentWithoutDigitsFails", "1e", {106}},
        NumberCase{"LonePointFails", ".", {106}},
        NumberCase{"SignsAndPoints", "+1.5 -2E3 .5 5. 1e-2 -0.25e+1", {1.5, -2000.0, 0.5, 5.0, 0.01, -2.5}},
        NumberCase{"TabsAndControlBytesSeparate", "1\t2\x01" "3\x1f\r4", {1.0, 2.0, 3.0, 4.0}},
        NumberCase{"ByteTwentySixEndsTheNumbers", "7 \x1a 8", {7.0, 0.0, 106}},
        NumberCase{"BeyondTheRangeOfADoubleFails", "1e999 -1e400 5", {106, 106, 5.0}},
        NumberCase{"UnderflowReadsAsZero", "1e-999 0.0000e-5000", {0.0, 0.0}},
        NumberCase{"TokenIsCutAfter255Bytes", k300Ones, {std::stod(k300Ones.substr(0, 255)), std::stod(k300Ones.substr(255))}},
        NumberCase{"LongestDoubleAndSmallestSubnormal", "1.7976931348623157e308 4.9e-324", {1.7976931348623157e308, 4.9e-324}}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST_F(TextRecordFileTest, NegativeUnderflowKeepsItsSign) {
  TextRecordFile& file = Reader("-1e-999");
  const double value = file.ReadNumber();
  EXPECT_EQ(value, 0.0);
  // The comparison with 0.0 also holds for -0.0, so the sign needs a check of its own.
  EXPECT_TRUE(std::signbit(value));
}

// A width is a minimum: P1 in 8 gets six blanks in front, while toolongname in 4 is written whole.
// The tie 2.5 with no decimals becomes 3, where printf's usual rounding to even would give 2, so
// WriteFixed cannot simply be swapped for printf.
TEST_F(TextRecordFileTest, WritesTextRightAlignedWithoutTruncating) {
  EXPECT_EQ(Written([](TextRecordFile& f) {
              f.WriteText("P1      ", 8);
              f.WriteChar(';');
              f.WriteText("P1", 8);
              f.WriteChar(';');
              f.WriteText("toolongname", 4);
              f.WriteChar(';');
              f.WriteText("as is", 0);
              f.WriteLineEnd();
              f.WriteFixed(105.2345, 10, 3);
              f.WriteFixed(2.5, 3, 0);
            }),
            "P1      ;      P1;toolongname;as is\r\n   105.234  3");
}

TEST_F(TextRecordFileTest, OutputLargerThanTheBufferArrivesWhole) {
  // The lines add up to 228,890 bytes, written in small pieces.
  std::string expected;
  for (int i = 0; i < 20'000; ++i) expected += "line " + std::to_string(i) + "\r\n";
  EXPECT_EQ(Written([](TextRecordFile& f) {
              for (int i = 0; i < 20'000; ++i) {
                f.WriteText("line " + std::to_string(i), 0);
                f.WriteLineEnd();
              }
            }),
            expected);
}

// Every kind of write, in a random order, so that the buffer fills and is
// written out at every kind of write and at every offset within it: text and
// lines longer than the buffer, padding wider than a number field, numbers.
TEST_F(TextRecordFileTest, EveryKindOfWriteArrivesWholeAcrossTheBuffer) {
  // The seed is fixed and the standard defines this generator's sequence, so a failure comes back
  // with the same writes on each run.
  std::mt19937_64 rng(31);
  std::string expected;
  // The writes are only recorded here and replayed later in the same order, while expected grows
  // beside them with the bytes each should produce.
  std::vector<std::function<void(TextRecordFile&)>> writes;
  static constexpr std::string_view kTokens[] = {"123.456", "-0.5", "7", "1.5", "12345", "-0.000", "1e3"};
  // Three buffers' worth of output makes the buffer fill more than once.
  while (expected.size() < 3 * TextRecordFile::kBufferSize) {
    switch (rng() % 6) {
      case 0: {
        const std::string text(rng() % 50 == 0 ? TextRecordFile::kBufferSize + rng() % 1000 : rng() % 20, 'a');
        const int width = static_cast<int>(rng() % 50 == 0 ? 300 : rng() % 12);
        // The subtraction is done in int because an unsigned one would wrap: width 4 with 11
        // letters gives -7, which max turns into no padding.
        expected += std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(text.size()))), ' ') + text;
        // Captured by value, since text and width are gone by the time the write is replayed.
        writes.push_back([text, width](TextRecordFile& f) { f.WriteText(text, width); });
        break;
      }
      case 1:
        expected += ';';
        writes.push_back([](TextRecordFile& f) { f.WriteChar(';'); });
        break;
      case 2:
        expected += "\r\n";
        writes.push_back([](TextRecordFile& f) { f.WriteLineEnd(); });
        break;
      case 3: {
        const std::string line(rng() % 100 == 0 ? 2 * TextRecordFile::kBufferSize : rng() % 60, 'r');
        expected += line + "\r\n";
        writes.push_back([line](TextRecordFile& f) { f.WriteRecordLine(line); });
        break;
      }
      // Takes the remainders 4 and 5, so numbers come up twice as often as each other kind.
      default: {
        const std::string_view token = kTokens[rng() % std::size(kTokens)];
        const int width = static_cast<int>(rng() % 50);
        const int decimals = static_cast<int>(rng() % 4);
        double value = 0.0;
        ASSERT_TRUE(ParseNumber(token, value));
        // FormatFixed supplies the expected text, so this compares WriteFixed with it and does not
        // prove the rounding itself; the literal results in the alignment test do that.
        expected += FormatFixed(value, width, decimals);
        writes.push_back([value, width, decimals](TextRecordFile& f) { f.WriteFixed(value, width, decimals); });
      }
    }
  }
  const std::string written = Written([&](TextRecordFile& f) {
    for (const auto& write : writes) write(f);
  });
  // The sizes are compared first and the contents through a plain bool, so a mismatch does not
  // print both long strings into the log.
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected);
}

TEST_F(TextRecordFileTest, ReopensInEitherModeUnderTheSameName) {
  TextRecordFile file(dir_ / "f.txt");
  file.CreateForWriting();
  file.WriteText("12 13", 0);
  file.Close();
  file.OpenForReading();
  EXPECT_EQ(file.ReadNumber(), 12.0);
  file.Close();
  file.OpenForReading();
  // Opening again starts from the first byte: a kept position would give 13 here.
  EXPECT_EQ(file.ReadNumber(), 12.0);
  // Called while the file is still open for reading, so changing the mode needs no Close in
  // between.
  file.CreateForWriting();  // truncates
  file.Close();
  EXPECT_EQ(ReadFile(dir_ / "f.txt"), "");
}

// Holds the code expected from one operation in each of the three states, where 0 means that the
// operation is allowed.
struct ModeCase {
  const char* operation;
  std::function<void(TextRecordFile&)> run;
  int when_closed;
  int when_reading;
  int when_writing;
};

TEST_F(TextRecordFileTest, EachOperationKeepsToItsMode) {
  const std::vector<ModeCase> cases = {
      {"AtEnd", [](TextRecordFile& f) { f.AtEnd(); }, 103, 0, 104},
      {"ReadLine", [](TextRecordFile& f) { f.ReadLine(); }, 103, 0, 104},
      {"ReadField", [](TextRecordFile& f) { f.ReadField(8); }, 103, 0, 104},
      {"SkipLine", [](TextRecordFile& f) { f.SkipLine(); }, 103, 0, 104},
      {"ReadNumber", [](TextRecordFile& f) { f.ReadNumber(); }, 103, 0, 104},
      {"WriteText", [](TextRecordFile& f) { f.WriteText("x", 3); }, 103, 105, 0},
      {"WriteChar", [](TextRecordFile& f) { f.WriteChar('x'); }, 103, 105, 0},
      {"WriteFixed", [](TextRecordFile& f) { f.WriteFixed(1.5, 7, 3); }, 103, 105, 0},
      {"WriteLineEnd", [](TextRecordFile& f) { f.WriteLineEnd(); }, 103, 105, 0},
      {"Close", [](TextRecordFile& f) { f.Close(); }, 103, 0, 0},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.operation);
    // Written anew for every case, because CreateForWriting empties the file; the 5 gives
    // ReadNumber something valid to read.
    WriteFile(dir_ / "f.txt", "5\r\n");
    TextRecordFile file(dir_ / "f.txt");
    EXPECT_EQ(CodeRaisedBy([&] { c.run(file); }), c.when_closed);
    file.OpenForReading();
    EXPECT_EQ(CodeRaisedBy([&] { c.run(file); }), c.when_reading);
    // Has to work from both states the run above can leave: still open for reading, or closed by
    // the Close case.
    file.CreateForWriting();
    EXPECT_EQ(CodeRaisedBy([&] { c.run(file); }), c.when_writing);
    // The Close case has already closed the file, and closing it again would raise 103.
    if (file.IsOpen()) file.Close();
  }
}

TEST_F(TextRecordFileTest, OperatingSystemFailuresBecomeTheirCodes) {
  WriteFile(dir_ / "exists.txt", "x");
  std::filesystem::create_directory(dir_ / "folder");
  struct Case {
    const char* what;
    std::function<void()> run;
    int code;
  };
  // Code 2 means that the folder exists but the file does not, 3 that the folder itself is
  // missing, and 5 that the name belongs to a folder. An empty name counts as a missing file.
  const std::vector<Case> cases = {
      {"open a missing file", [&] { TextRecordFile(dir_ / "missing.txt").OpenForReading(); }, 2},
      {"open in a missing folder", [&] { TextRecordFile(dir_ / "nowhere/f.txt").OpenForReading(); }, 3},
      {"create in a missing folder", [&] { TextRecordFile(dir_ / "nowhere/f.txt").CreateForWriting(); }, 3},
      {"open a folder", [&] { TextRecordFile(dir_ / "folder").OpenForReading(); }, 5},
      {"create over a folder", [&] { TextRecordFile(dir_ / "folder").CreateForWriting(); }, 5},
      {"erase a missing file", [&] { TextRecordFile(dir_ / "missing.txt").Erase(); }, 2},
      {"empty name", [&] { TextRecordFile("").OpenForReading(); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CodeRaisedBy(c.run), c.code);
  }
}

TEST_F(TextRecordFileTest, ReadOnlyFileAndFolderRefuseWriting) {
  WriteFile(dir_ / "ro.txt", "keep");
  std::filesystem::create_directory(dir_ / "ro");
  if (!test::MakeReadOnly(dir_ / "ro.txt") || !test::MakeReadOnly(dir_ / "ro")) {
    GTEST_SKIP() << "this file system cannot make a file read-only for this user";
  }
  EXPECT_EQ(CodeRaisedBy([&] { TextRecordFile(dir_ / "ro.txt").CreateForWriting(); }), 5);
  EXPECT_EQ(CodeRaisedBy([&] { TextRecordFile(dir_ / "ro/new.txt").CreateForWriting(); }), 5);
  // The refused create must fail before it truncates anything, so the old contents are still
  // there.
  EXPECT_EQ(ReadFile(dir_ / "ro.txt"), "keep");
}

TEST_F(TextRecordFileTest, EraseDeletesAClosedFileAndLeavesAnOpenOne) {
  WriteFile(dir_ / "f.txt", "x");
  TextRecordFile file(dir_ / "f.txt");
  file.OpenForReading();
  // Erasing an open file is silently skipped: an exception here would fail the test, and the file
  // is still found below.
  file.Erase();
  EXPECT_TRUE(std::filesystem::exists(dir_ / "f.txt"));
  file.Close();
  file.Erase();
  EXPECT_FALSE(std::filesystem::exists(dir_ / "f.txt"));
}

// A code without a text of its own is shown padded to at least three digits, so 7 becomes 007
// while 1234 stays whole.
TEST(IoErrorTest, CarriesItsCodeAndText) {
  const std::vector<std::pair<int, std::string>> cases = {
      {2, "File not found"},        {3, "Invalid filename"},        {5, "Access denied"},
      {101, "Disk Full"},           {103, "File not open"},         {104, "File not open for input"},
      {105, "File not open for output"}, {106, "Invalid input"},
      {42, "Unknown Run-Time error : 042"}, {150, "Unknown Run-Time error : 150"},
      {7, "Unknown Run-Time error : 007"}, {1234, "Unknown Run-Time error : 1234"},
  };
  for (const auto& [code, text] : cases) {
    const IoError error(code);
    EXPECT_EQ(error.code(), code);
    EXPECT_EQ(std::string(error.what()), text);
  }
}

// Qt sets the C locale from the user's environment; a Russian one uses a decimal comma.
TEST_F(TextRecordFileTest, NumbersIgnoreALocaleWithADecimalComma) {
#ifdef _WIN32
  const char* const russian = "Russian_Russia.1251";
#else
  const char* const russian = "ru_RU.UTF-8";
#endif
  // Copied into a string because later setlocale calls may overwrite the storage the returned
  // pointer refers to.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, russian), nullptr) << "scripts/install-deps.sh generates this locale";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  TextRecordFile& file = Reader("1.5 12,5");
  const double value = file.ReadNumber();
  const int comma_code = CodeRaisedBy([&] { file.ReadNumber(); });
  const std::string written = Written([&](TextRecordFile& f) { f.WriteFixed(value, 7, 3); });
  // The results are collected first and checked only after the old locale is back, so a failed
  // expectation is reported with the locale already restored.
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(value, 1.5);
  // Under this locale strtod would accept 12,5 as a number, so the code 106 shows that parsing
  // does not follow the locale.
  EXPECT_EQ(comma_code, 106);
  EXPECT_EQ(written, "  1.500");
}

}  // namespace
}  // namespace kelvaro

// The conversion's fast paths against the plain operations they stand for, on
// random inputs built to hit buffer edges, line breaks of every kind and the
// limits of the short number form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "convert/fixed_format.h"
#include "convert/io_error.h"
#include "convert/line_numbers.h"
#include "convert/normalize_step.h"
#include "convert/number_text.h"
#include "convert/pane.h"
#include "convert/pane_text.h"
#include "convert/text_record_file.h"
#include "exact_decimal.h"
#include "tests/support/test_files.h"

namespace kelvaro {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Random text rich in what the scanners stop at: CR, LF, tabs and other
// control bytes, in runs long and short. No 26, which would end the input.
std::string RandomText(std::mt19937_64& rng, std::size_t size) {
  static constexpr char kBytes[] = {'\r', '\n', '\t', 0, 31, 32, 'a', '7', '\x80', '\xff'};
  std::string text;
  while (text.size() < size) {
    if (rng() % 4 == 0) {
      text.push_back(kBytes[rng() % sizeof kBytes]);
    } else {
      text.append(rng() % 3 == 0 ? rng() % 200 : rng() % 12, static_cast<char>('A' + rng() % 26));
    }
  }
  return text;
}

// Line breaks made CR LF one byte at a time.
std::string ReferenceCrLf(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      out += "\r\n";
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else if (bytes[i] == '\n') {
      out += "\r\n";
    } else {
      out.push_back(bytes[i]);
    }
  }
  return out;
}

TEST(FastPaths, ReadRecordLineIsReadLineThenSkipLine) {
  TempDir dir;
  std::mt19937_64 rng(7);
  // Sizes around the read buffer, and one line longer than it.
  constexpr std::size_t kBuffer = TextRecordFile::kBufferSize;
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, kBuffer - 1, kBuffer, kBuffer + 1, 3 * kBuffer}) {
    for (int round = 0; round < 3; ++round) {
      std::string text = RandomText(rng, size);
      text.resize(size);
      if (size == 3 * kBuffer && round == 0) text.replace(1000, 2 * kBuffer, 2 * kBuffer, 'x');
      if (size > kBuffer && round == 1) text.replace(kBuffer - 1, 2, "\r\n");  // CR LF across the first read
      if (size > kBuffer && round == 2) text[size - 100] = 26;
      WriteFile(dir / "in.txt", text);
      TextRecordFile plain(dir / "in.txt");
      TextRecordFile fast(dir / "in.txt");
      plain.OpenForReading();
      fast.OpenForReading();
      for (std::size_t line = 0; !plain.AtEnd(); ++line) {
        ASSERT_FALSE(fast.AtEnd()) << "size " << size << ", line " << line;
        const std::string expected = plain.ReadLine();
        plain.SkipLine();
        ASSERT_EQ(fast.ReadRecordLine(), expected) << "size " << size << ", line " << line;
      }
      EXPECT_TRUE(fast.AtEnd());
      EXPECT_EQ(fast.ReadRecordLine(), "");
    }
  }
}

TEST(FastPaths, NextNumberIsNextTokenThenParseNumber) {
  std::mt19937_64 rng(11);
  static constexpr char kBytes[] = {'0', '1', '5', '9', '.', '-', '+', 'e', 'E', ' ', '\t', ';', 'x'};
  std::vector<std::string> lines = {
      "9007199254740992 9007199254740993 1234567890123456789 12345678901234567890",
      "0.1234567890123456789 .5 5. - + . -0 +0.000 00000000000000000001 1e5 1.5e-3",
      std::string(300, '7') + " 12",
  };
  static constexpr char kDigits[] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '9', '.', ' ', '/', ':'};
  for (int i = 0; i < 200000; ++i) {
    // Every other line mostly digits, for runs of every length.
    const std::string_view bytes = i % 2 == 0 ? std::string_view(kBytes, sizeof kBytes)
                                              : std::string_view(kDigits, sizeof kDigits);
    std::string line;
    for (std::size_t n = rng() % 40; n > 0; --n) line.push_back(bytes[rng() % bytes.size()]);
    lines.push_back(line);
  }
  for (const std::string& line : lines) {
    std::size_t plain_pos = 0;
    std::size_t fast_pos = 0;
    for (;;) {
      const std::string_view token = NextToken(line, plain_pos);
      double expected = 0.0;
      const bool plain_ok = !token.empty() && ParseNumber(token, expected);
      double value = 0.0;
      const bool fast_ok = NextNumber(line, fast_pos, value);
      ASSERT_EQ(fast_ok, plain_ok) << "[" << line << "] at " << fast_pos;
      if (!plain_ok) break;
      ASSERT_EQ(fast_pos, plain_pos) << "[" << line << "]";
      ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << "[" << line << "] at " << fast_pos;
    }
  }
}

// A number read as a plain decimal is written by copying its text; that must
// give the bytes formatting its value gives, for every field. Tokens are built
// around the limit of the copy (integer digits and decimals making 15 digits)
// and with every form that is no plain decimal.
TEST(FastPaths, CopiedPlainDecimalsAreWhatFormattingTheirValueWrites) {
  const struct {
    std::string_view token;
    std::string_view plain;  // the text NextNumber tells, empty for none
  } kForms[] = {
      {"123.456", "123.456"}, {"-0.5", "-0.5"}, {"0", "0"}, {"0.000", "0.000"}, {"-7", "-7"},
      {"-0", ""}, {"-0.000", ""}, {"+1.5", ""}, {"01.5", ""}, {"00", ""}, {"5.", ""}, {".5", ""},
      {"1e3", ""}, {"12345678901234567890", ""},
  };
  for (const auto& form : kForms) {
    std::size_t pos = 0;
    ScannedNumber number;
    ASSERT_TRUE(NextNumber(form.token, pos, number)) << form.token;
    EXPECT_EQ(number.plain.text, form.plain) << form.token;
  }

  // KELVARO_LONG_TESTS=1 in the environment makes the random rounds 100, for a run by hand.
  const char* long_tests = std::getenv("KELVARO_LONG_TESTS");
  const int rounds = long_tests != nullptr && std::string_view(long_tests) == "1" ? 100 : 1;
  std::mt19937_64 rng(29);
  std::size_t compared = 0;
  std::size_t copied = 0;
  for (int round = 0; round < rounds; ++round) {
    std::vector<std::string> tokens;
    if (round == 0) {
      tokens = {"999999999999.999", "9999999999999.99", "0.999999999999999", "4503599627370495.5",
                "-99999999999.9999"};
    }
    for (int i = 0; i < 300000; ++i) {
      std::string token = rng() % 5 == 0 ? "-" : "";
      const std::size_t integer_digits = 1 + rng() % 16;
      for (std::size_t k = 0; k < integer_digits; ++k) token += static_cast<char>('0' + rng() % 10);
      if (rng() % 4 != 0) {
        token += '.';
        for (std::size_t k = 1 + rng() % 10; k > 0; --k) {
          token += static_cast<char>(rng() % 3 == 0 ? '9' : '0' + rng() % 10);
        }
      }
      if (rng() % 8 == 0) token[token[0] == '-' ? 1 : 0] = '0';  // leading zeros, -0.x and -0
      tokens.push_back(token);
    }
    for (const std::string& token : tokens) {
      std::size_t pos = 0;
      ScannedNumber number;
      ASSERT_TRUE(NextNumber(token, pos, number)) << token;
      for (const int decimals : {0, 1, 3, 5, 9, 12}) {
        for (const int width : {-1, 0, 3, 12, 48, 50}) {
          std::string fast;
          std::string formatted;
          if (AppendPlainDecimal(fast, number.plain, width, decimals)) {
            ++copied;
          } else {
            EXPECT_EQ(fast, "");
            AppendFixed(fast, number.value(), width, decimals);
          }
          AppendFixed(formatted, number.value(), width, decimals);
          ASSERT_EQ(fast, formatted) << token << " width " << width << ", " << decimals << " decimals";
          ++compared;
        }
      }
    }
  }
  EXPECT_GT(copied, compared / 36);  // the copy is taken, not only the formatting
  if (rounds > 1) std::printf("  compared %zu fields, %zu of them copied\n", compared, copied);
}

// The words after each space, last first, each with one space after it, one
// byte at a time.
std::string ReferenceReverseWords(std::string_view s) {
  std::string out;
  std::size_t word_end = s.size();
  for (std::size_t i = s.size(); i-- > 0;) {
    if (s[i] != ' ') continue;
    out.append(s.substr(i + 1, word_end - i - 1));
    out += ' ';
    word_end = i;
  }
  return out;
}

TEST(FastPaths, ReverseWordsIsTheWordByWordReversal) {
  std::mt19937_64 rng(37);
  std::string reversed;
  for (int i = 0; i < 200000; ++i) {
    std::string line;
    // Now and then a line of more words than the fast path keeps track of.
    const std::size_t size = i % 100 == 0 ? 400 : rng() % 3 == 0 ? rng() % 12 : rng() % 90;
    while (line.size() < size) {
      const auto pick = rng() % 10;
      if (pick < 3) {
        line += ' ';
      } else if (pick == 3) {
        line += static_cast<char>(rng() % 2 == 0 ? '\t' : '\0');
      } else {
        line.append(rng() % 4 == 0 ? rng() % 20 : 1 + rng() % 6, static_cast<char>('0' + rng() % 10));
      }
    }
    ReverseWords(line, reversed);
    ASSERT_EQ(reversed, ReferenceReverseWords(line)) << "[" << line << "]";
  }
}

TEST(FastPaths, LineBreaksBecomeCrLfAcrossReadChunks) {
  TempDir dir;
  std::mt19937_64 rng(13);
  constexpr std::size_t kChunk = 256 * 1024;  // what the loader reads at a time
  for (int round = 0; round < 20; ++round) {
    std::string text = RandomText(rng, kChunk + 4000 + rng() % 70000);
    text[kChunk - 1] = '\r';  // a CR that ends the first chunk, its LF (or not) opening the next
    if (round % 2 == 0) text[kChunk] = '\n';
    ASSERT_EQ(WithCrLfLineBreaks(text), ReferenceCrLf(text));
    WriteFile(dir / "in.txt", text);
    ASSERT_EQ(LoadPaneText(dir / "in.txt"), ReferenceCrLf(text));
  }
}

// Fields wider than the fixed-point writer's own buffer take its general path;
// the narrower ones are compared over many millions of values in
// fixed_format_test.cpp.
TEST(FastPaths, WideFixedPointFieldsMatchTheReference) {
  std::mt19937_64 rng(23);
  for (int i = 0; i < 20000; ++i) {
    const double x = std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 80) - 70);
    const int width = 40 + static_cast<int>(rng() % 30);
    const int decimals = static_cast<int>(rng() % 11);
    const double signed_x = rng() % 2 == 0 ? x : -x;
    ASSERT_EQ(FormatFixed(signed_x, width, decimals), test::ReferenceFixed(signed_x, width, decimals))
        << signed_x << " width " << width << ", " << decimals << " decimals";
  }
}

TEST(FastPaths, LineNumbersGiveBackEveryNumberPushed) {
  std::mt19937_64 rng(19);
  std::vector<std::uint32_t> plain;
  LineNumbers runs;
  std::uint32_t line = 0;
  for (int i = 0; i < 100000; ++i) {
    line += rng() % 50 == 0 ? 1 + static_cast<std::uint32_t>(rng() % 5) : 1;  // an empty line now and then
    if (rng() % 1000 == 0) line = static_cast<std::uint32_t>(rng() % 10);    // numbers need not rise
    plain.push_back(line);
    runs.push_back(line);
  }
  ASSERT_EQ(runs.size(), plain.size());
  for (std::size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(runs[i], plain[i]) << "at " << i;
  EXPECT_EQ(static_cast<std::vector<std::uint32_t>>(runs), plain);
  runs.clear();
  EXPECT_TRUE(runs.empty());
  runs.push_back(5);
  EXPECT_EQ(runs[0], 5u);
}

// The steps load a pane from a work file and delete the file right after.
TEST(FastPaths, AFilePaneKeepsAWorkFilesTextAfterTheFileIsDeleted) {
  TempDir dir;
  std::mt19937_64 rng(17);
  const std::string crlf = ReferenceCrLf(RandomText(rng, 600000));
  // CR LF pairs split by the read chunks' edges at 2^16, 2^18 and 2^20 bytes.
  std::string split_pairs = "xy";
  for (int i = 0; i < 400000; ++i) split_pairs += "a\r\n";
  for (const std::string& text : {crlf, split_pairs, split_pairs + "\n", std::string("a\r\nb\nc"),
                                  std::string("a\rb\r\n"), crlf + "\r", std::string()}) {
    WriteFile(dir / "work.txt", text);
    FilePane pane(dir / "pane");
    pane.LoadFromWorkFile(dir / "work.txt", false);
    // Writing the text over the file the pane came from keeps it.
    pane.WriteTo(dir / "work.txt");
    EXPECT_EQ(ReadFile(dir / "work.txt"), ReferenceCrLf(text));
    std::filesystem::remove(dir / "work.txt");
    pane.WriteTo(dir / "out.txt");
    EXPECT_EQ(ReadFile(dir / "out.txt"), ReferenceCrLf(text));
  }
}

// A result saved from a file pane never changes with the pane's work files
// after, neither those the pane shares nor those it is written to.
TEST(FastPaths, AResultSavedFromAFilePaneStaysAsSaved) {
  namespace fs = std::filesystem;
  TempDir dir;
  WriteFile(dir / "source.txt", "P1 1 2\nP2 3 4\n");
  WriteFile(dir / "result.csv", "an earlier result\r\n");
  fs::permissions(dir / "result.csv", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const std::string text = "P1 1 2\r\nP2 3 4\r\n";
  {
    FilePane pane(dir / "pane");
    pane.LoadFrom(dir / "source.txt");
    pane.SaveTo(dir / "result.csv");
    EXPECT_EQ(ReadFile(dir / "result.csv"), text);
    EXPECT_EQ(fs::status(dir / "result.csv").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The pane's file, now shared with the result, is copied to a work file
    // that is then written in place.
    pane.WriteToWorkFile(dir / "00.asc");
    TextRecordFile table(dir / "00.asc");
    table.CreateForWriting();
    table.WriteText("table", 0);
    table.Close();
    EXPECT_EQ(ReadFile(dir / "result.csv"), text);
  }
  EXPECT_EQ(ReadFile(dir / "result.csv"), text);  // the pane's file is gone

  // A pane that shares a work file still there saves a copy.
  WriteFile(dir / "work.csv", "work\r\n");
  FilePane shared(dir / "pane");
  shared.LoadFromWorkFile(dir / "work.csv", false);
  shared.SaveTo(dir / "result.csv");
  WriteFile(dir / "work.csv", "written again\r\n");
  EXPECT_EQ(ReadFile(dir / "result.csv"), "work\r\n");

  // Nothing is left beside the result but the files this test made.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"00.asc", "pane", "result.csv", "source.txt", "work.csv"}));
}

// The normalizing step hands the source pane's text to its first work file,
// then clears the pane and later writes that work file anew.
TEST(FastPaths, AWorkFileWrittenFromAFilePaneKeepsTheTextAfterThePaneIsCleared) {
  TempDir dir;
  WriteFile(dir / "source.txt", "P1 1 2\r\nP2 3 4\n");
  WriteFile(dir / "00.asc", "an earlier table\r\n");
  {
    FilePane pane(dir / "pane");
    pane.LoadFrom(dir / "source.txt");
    pane.WriteToWorkFile(dir / "00.asc");
    pane.WriteToWorkFile(dir / "00.asc");  // a second time, onto itself
    pane.Clear();
    EXPECT_EQ(ReadFile(dir / "00.asc"), "P1 1 2\r\nP2 3 4\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "pane"));
  }
  {
    FilePane pane(dir / "pane");
    pane.LoadFrom(dir / "source.txt");
    pane.WriteToWorkFile(dir / "00.asc");
    EXPECT_THROW(pane.WriteToWorkFile(dir / "missing/00.asc"), FileCreateError);
    std::filesystem::create_directory(dir / "folder");
    EXPECT_THROW(pane.WriteToWorkFile(dir / "folder"), FileCreateError);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
    // Writing the work file anew once the pane is clear leaves the source alone.
    pane.Clear();
    {
      TextRecordFile table(dir / "00.asc");
      table.CreateForWriting();
      table.WriteText("new", 0);
      table.Close();
    }
    EXPECT_EQ(ReadFile(dir / "00.asc"), "new");
    EXPECT_EQ(ReadFile(dir / "source.txt"), "P1 1 2\r\nP2 3 4\n");
  }
  // An empty pane writes an empty work file.
  FilePane empty(dir / "pane");
  empty.WriteToWorkFile(dir / "00.asc");
  EXPECT_EQ(ReadFile(dir / "00.asc"), "");
}

}  // namespace
}  // namespace kelvaro

// The conversion's fast paths against the plain operations they stand for, on
// random inputs built to hit buffer edges, line breaks of every kind, long
// lines and the limits of the copied number form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "convert/fixed_format.h"
#include "convert/io_error.h"
#include "convert/normalize_step.h"
#include "convert/number_text.h"
#include "convert/byte_scan.h"
#include "convert/long_line.h"
#include "convert/record.h"
#include "convert/source_lines.h"
#include "convert/pane_text.h"
#include "convert/text_record_file.h"
#include "tests/support/test_files.h"

namespace kelvaro {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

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

TEST(FastPaths, ReadRecordLineAndItsPiecesAreReadLineThenSkipLine) {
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
      TextRecordFile pieces(dir / "in.txt");  // a line at most a buffer at a time
      plain.OpenForReading();
      fast.OpenForReading();
      pieces.OpenForReading();
      for (std::size_t line = 0; !plain.AtEnd(); ++line) {
        ASSERT_FALSE(fast.AtEnd()) << "size " << size << ", line " << line;
        const std::string expected = plain.ReadLine();
        plain.SkipLine();
        ASSERT_EQ(fast.ReadRecordLine(), expected) << "size " << size << ", line " << line;
        std::string joined;
        for (bool ends = false; !ends;) {
          const std::string_view piece = pieces.ReadLinePiece(ends);
          ASSERT_LE(piece.size(), kBuffer);
          joined += piece;
        }
        ASSERT_EQ(joined, expected) << "size " << size << ", line " << line;
      }
      EXPECT_TRUE(fast.AtEnd());
      EXPECT_TRUE(pieces.AtEnd());
      EXPECT_EQ(fast.ReadRecordLine(), "");
    }
  }
}

TEST(FastPaths, ScanNumberTakesWhatParseNumberTakes) {
  std::mt19937_64 rng(11);
  static constexpr char kBytes[] = {'0', '1', '5', '9', '.', '-', '+', 'e', 'E', ' ', '\t', ';', 'x'};
  std::vector<std::string> lines = {
      "9007199254740992 9007199254740993 1234567890123456789 12345678901234567890",
      "0.1234567890123456789 .5 5. - + . -0 +0.000 00000000000000000001 1e5 1.5e-3 1e999 1e-999",
      std::string(255, '7') + " 12",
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
    for (std::size_t pos = 0;;) {
      const std::string_view token = NextToken(line, pos);
      if (token.empty()) break;
      double expected = 0.0;
      const bool parsed = ParseNumber(token, expected);
      ScannedNumber number;
      ASSERT_EQ(ScanNumber(token, number), parsed) << "[" << token << "]";
      if (!parsed) continue;
      const double value = number.value();
      ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << "[" << token << "]";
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
    std::string_view plain;  // the text ScanNumber tells, empty for none
  } kForms[] = {
      {"123.456", "123.456"}, {"-0.5", "-0.5"}, {"0", "0"}, {"0.000", "0.000"}, {"-7", "-7"},
      {"-0", ""}, {"-0.000", ""}, {"+1.5", ""}, {"01.5", ""}, {"00", ""}, {"5.", ""}, {".5", ""},
      {"1e3", ""}, {"12345678901234567890", "12345678901234567890"},
  };
  for (const auto& form : kForms) {
    ScannedNumber number;
    ASSERT_TRUE(ScanNumber(form.token, number)) << form.token;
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
      ScannedNumber number;
      ASSERT_TRUE(ScanNumber(token, number)) << token;
      for (const int decimals : {0, 1, 3, 5, 9, 12}) {
        for (const int width : {-1, 0, 3, 12, 48, 50}) {
          std::string fast;
          std::string formatted;
          char field[kMaxPlainDecimalField];
          if (const char* end = WritePlainDecimal(field, number.plain, width, decimals)) {
            fast.assign(field, static_cast<std::size_t>(end - field));
            ++copied;
          } else {
            AppendFixed(fast, number.value(), width, decimals);
          }
          AppendFixed(formatted, number.value(), width, decimals);
          ASSERT_EQ(fast, formatted) << token << " width " << width << ", " << decimals << " decimals";
          ++compared;
        }
      }
    }
  }
  // The copy is taken, not only the formatting; a build of the plain twins
  // (KELVARO_PLAIN_FAST_PATHS) takes it never, and only compares.
#ifndef KELVARO_PLAIN_NUMBER_FIELDS
  EXPECT_GT(copied, compared / 36);
#endif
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

// A pane's text takes CR LF breaks through the word-at-a-time FindLineEnd, in
// memory and when loaded from a file, and is taken as it stands only when it
// has them already.
TEST(FastPaths, LineBreaksBecomeCrLf) {
  TempDir dir;
  std::mt19937_64 rng(13);
  for (int round = 0; round < 20; ++round) {
    const std::string text = RandomText(rng, 4000 + rng() % 300000);
    const std::string expected = ReferenceCrLf(text);
    ASSERT_EQ(WithCrLfLineBreaks(text), expected);
    EXPECT_EQ(HasOnlyCrLfLineBreaks(text), text == expected);
    EXPECT_TRUE(HasOnlyCrLfLineBreaks(expected));
    WriteFile(dir / "in.txt", text);
    ASSERT_EQ(LoadPaneText(dir / "in.txt"), expected);
  }
}

TEST(FastPaths, TheWordAtATimeSearchesAreTheByteLoops) {
  std::mt19937_64 rng(41);
  for (int i = 0; i < 20000; ++i) {
    const std::string text = RandomText(rng, rng() % 100);
    for (std::size_t from = 0; from <= text.size(); from += 1 + rng() % 9) {
      const char* const begin = text.data() + from;
      const char* const end = text.data() + text.size();
      ASSERT_EQ(FindControlByteSwar(begin, end), FindControlBytePlain(begin, end)) << "at " << from;
      ASSERT_EQ(FindNonAsciiSwar(begin, end), FindNonAsciiPlain(begin, end)) << "at " << from;
    }
  }
}

// What ReadSourceRecord makes of a line, for comparisons: the normalized line
// in both encodings, or the error's line number and what it names.
std::string RecordOf(std::string_view line) {
  SourceRecord record;
  try {
    if (!ReadSourceRecord(line, 7, record)) return "blank";
  } catch (const IoError& e) {
    return "error " + std::to_string(e.code()) + " on line " + std::to_string(e.line()) + ", fault " +
           std::to_string(static_cast<int>(e.fault())) + " of [" + e.token() + "] at number " +
           std::to_string(e.number());
  }
  std::string out;
  AppendNormalizedLine(record, TextEncoding::kUtf8, out);
  out += '|';
  AppendNormalizedLine(record, TextEncoding::kSingleByte, out);
  return out;
}

// A line built of what the record rules look at: names of several words,
// numbers, runs of spaces, tabs and NULs, tokens near and beyond 255 bytes,
// long blank stretches, UTF-8 letters, and runs of numbers in the name (a
// record whose line break was lost).
std::string RandomRecordLine(std::mt19937_64& rng) {
  static constexpr std::string_view kTokens[] = {"P1", "Точка", "15", "-0.4", "1.5", "12,5", "1e3", "x", "\xd2\xb9"};
  std::string line;
  for (std::size_t n = rng() % 14; n > 0; --n) {
    switch (rng() % 8) {
      case 0: line.append(1 + rng() % 3, ' '); break;
      case 1: line += rng() % 2 == 0 ? '\t' : '\0'; break;
      case 2: line.append(rng() % 4 == 0 ? 300 + rng() % 300 : rng() % 40, ' '); break;
      case 3: line.append(250 + rng() % 10, static_cast<char>('1' + rng() % 9)); break;
      case 4:
        for (std::size_t k = 6 + rng() % 4; k > 0; --k) line += std::to_string(rng() % 400) + ' ';
        break;
      default: line += kTokens[rng() % std::size(kTokens)]; line += ' ';
    }
  }
  for (std::size_t k = rng() % 9; k > 0; --k) line += std::to_string(rng() % 400) + (rng() % 3 == 0 ? "  " : " ");
  return line;
}

TEST(FastPaths, ALongLineReducedReadsAsTheWholeLine) {
  std::mt19937_64 rng(43);
  for (int i = 0; i < 100000; ++i) {
    const std::string line = RandomRecordLine(rng);
    LongLineReduction reduction;
    for (std::size_t at = 0; at < line.size();) {
      const std::size_t piece = std::min<std::size_t>(line.size() - at, 1 + rng() % 64);
      reduction.Add(std::string_view(line).substr(at, piece));
      at += piece;
    }
    const std::string_view reduced = reduction.Finish();
    ASSERT_LE(reduced.size(), LongLineReduction::kNameBytes + 1 + 9 * 257) << "[" << line << "]";
    ASSERT_EQ(RecordOf(reduced), RecordOf(line)) << "[" << line << "] reduced to [" << reduced << "]";
  }
}

// A record's table line written straight from the record must be the one its
// normalized line gives, whatever the numbers, names, encodings and formats.
TEST(FastPaths, CopiedTableLinesAreWhatTheNormalizedLinesGive) {
  std::mt19937_64 rng(53);
  static constexpr std::string_view kNames[] = {"P1",  "1001", "STATION_NORTH", "Точка12345", "ABCDEFG\xd2\xb9",
                                                "a;b", "q\"t"};
  static constexpr std::string_view kNumbers[] = {"0", "7", "-3", "15", "359", "999", "1000", "-100", "12345",
                                                  "0.5", "-0.4", "1.55", "464.438", "99999.999", "1234567.891",
                                                  "2.5", "0.0005", "-0", "+1", "1e3", "007", "9999999999999.9",
                                                  "-123456789012345"};
  // Mostly numbers that fit their fields, so that most lines can be copied.
  static constexpr std::string_view kFitting[] = {"0", "7", "-3", "15", "59", "-0.4", "1.55", "2.5", "0.0005"};
  std::size_t copied = 0;
  for (int i = 0; i < 200000; ++i) {
    std::string line(kNames[rng() % std::size(kNames)]);
    for (std::size_t k = 0; k < kNumberCount; ++k) {
      line += ' ';
      const bool fits = rng() % 8 != 0;
      const bool integral = kNumberFields[k].decimals == 0;
      line += fits ? kFitting[integral ? rng() % 5 : 5 + rng() % 4] : kNumbers[rng() % std::size(kNumbers)];
    }
    // Followed by the bytes that may be read after a line of SourceLines.
    const std::string padded = line + std::string(SourceLines::kLinePadding, '#');
    SourceRecord record;
    ASSERT_TRUE(ReadSourceRecord(std::string_view(padded).substr(0, line.size()), 1, record));
    const TextEncoding encoding = rng() % 2 == 0 ? TextEncoding::kUtf8 : TextEncoding::kSingleByte;
    const TableFormat format{rng() % 3 == 0 ? '\t' : ';', rng() % 2 == 0 ? ',' : '.'};
    char out[kMaxCopiedTableLine];
    const char* const end = WriteCopiedTableLine(record, encoding, format, out);
    if (end == nullptr) continue;
    ++copied;
    std::string normalized;
    AppendNormalizedLine(record, encoding, normalized);
    std::string expected;
    AppendTableLine(normalized, 1, encoding, format, expected);
    expected += "\r\n";
    ASSERT_EQ(std::string_view(out, static_cast<std::size_t>(end - out)), expected) << "[" << line << "]";
  }
  // The straight path is taken, not only the two steps (except in a build of
  // the plain twins, which never takes it).
#if !defined(KELVARO_PLAIN_TABLE_LINES) && !defined(KELVARO_PLAIN_NUMBER_FIELDS)
  EXPECT_GT(copied, 20000u);
#endif
}

// The lines of `text` as the read step breaks them, a byte at a time.
std::vector<std::string> ReferenceLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size() && text[i] != 26; ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.push_back(line);
      line.clear();
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line.push_back(text[i]);
    }
  }
  // The last line, when no line stop ends it (the source's end or a Ctrl-Z does).
  if (!line.empty()) lines.push_back(line);
  return lines;
}

TEST(FastPaths, SourceLinesBreakAsTheReadStepThroughAnyBuffer) {
  std::mt19937_64 rng(47);
  for (int i = 0; i < 3000; ++i) {
    std::string text = RandomText(rng, rng() % 400);
    if (rng() % 5 == 0 && !text.empty()) text[rng() % text.size()] = 26;
    const std::vector<std::string> expected = ReferenceLines(text);
    const std::size_t buffer = 1 + rng() % 600;
    std::size_t offset = 0;
    SourceLines lines(
        [&](char* out, std::size_t size) {
          const std::size_t n = std::min<std::size_t>({size, 1 + rng() % 50, text.size() - offset});
          text.copy(out, n, offset);
          offset += n;
          return n;
        },
        buffer);
    std::string_view line;
    std::size_t count = 0;
    while (lines.Next(line)) {
      ASSERT_LT(count, expected.size()) << "buffer " << buffer;
      ASSERT_EQ(lines.number(), count + 1);
      // The bytes after a line may be read (AddressSanitizer checks it).
      [[maybe_unused]] const volatile char after = line.data()[line.size() + SourceLines::kLinePadding - 1];
      // A line longer than the buffer comes reduced: it must read the same.
      if (expected[count].size() < buffer) {
        ASSERT_EQ(line, expected[count]) << "line " << count + 1 << ", buffer " << buffer;
      } else {
        ASSERT_EQ(RecordOf(line), RecordOf(expected[count])) << "line " << count + 1 << ", buffer " << buffer;
      }
      ++count;
    }
    ASSERT_EQ(count, expected.size()) << "buffer " << buffer;
  }
}

}  // namespace
}  // namespace kelvaro

#include "convert/normalize_step.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "convert/clean_up.h"
#include "convert/name_field.h"
#include "convert/record_line.h"
#include "convert/text_record_file.h"

namespace kelvaro {

namespace {

// Closes a file only when it is open, so that a failed open or create is
// reported as itself and not as the close of a file that never opened.
void CloseIfOpen(TextRecordFile& file) {
  if (file.IsOpen()) file.Close();
}

// Pass 1: every line, with a space before it, so that ReverseWords keeps its first word.
void PrefixLines(TextRecordFile& in, TextRecordFile& out) {
  while (!in.AtEnd()) {
    const std::string_view line = in.ReadRecordLine();
    out.WriteChar(' ');
    out.WriteRecordLine(line);
  }
}

// Pass 2: drops empty source lines and reverses the words of every other one.
// Returns, for each line written, the source line it came from.
LineNumbers ReverseLines(TextRecordFile& in, TextRecordFile& out) {
  LineNumbers origins;
  std::uint32_t source_line = 0;
  std::string reversed;
  while (!in.AtEnd()) {
    std::string_view line = in.ReadRecordLine();
    ++source_line;
    while (line == " ") {  // an empty source line; at the end this reads an empty one
      line = in.ReadRecordLine();
      ++source_line;
    }
    ReverseWords(line, reversed);
    out.WriteRecordLine(reversed);
    origins.push_back(source_line);
  }
  return origins;
}

// Pass 3: the normalized table, one record for each reversed line that is not blank.
void WriteTable(TextRecordFile& in, TextRecordFile& out, const LineNumbers& origins, LineNumbers& record_lines) {
  std::array<ScannedNumber, 8> r;
  for (std::size_t index = 0; !in.AtEnd(); ++index) {
    const std::string_view line = in.ReadRecordLine();
    if (IsBlankLine(line)) continue;
    const std::size_t source_line = index < origins.size() ? origins[index] : 0;
    std::size_t pos = 0;
    // On a reversed line the numbers come last to first.
    ReadEightNumbers(line, pos, source_line, r);
    out.WriteText(NameField(line.substr(pos)), static_cast<int>(kNameWidth));
    out.WriteFixed(r[7], 4, 0);
    out.WriteFixed(r[6], 3, 0);
    out.WriteFixed(r[5], 3, 0);
    out.WriteFixed(r[4], 10, 3);
    out.WriteFixed(r[3], 7, 3);
    out.WriteFixed(r[2], 4, 0);
    out.WriteFixed(r[1], 3, 0);
    out.WriteFixed(r[0], 3, 0);
    out.WriteLineEnd();
    record_lines.push_back(static_cast<std::uint32_t>(source_line));
  }
}

}  // namespace

std::string ReverseWords(std::string_view s) {
  std::string r;
  ReverseWords(s, r);
  return r;
}

namespace {

// ReverseWords one byte at a time, for lines of many words.
void ReverseWordsByteByByte(std::string_view s, std::string& r) {
  const std::size_t first_space = s.find(' ');
  r.resize(first_space == std::string_view::npos ? 0 : s.size() - first_space);
  char* out = r.data();
  std::size_t c = 0;
  for (std::size_t i = s.size(); i >= 1; --i) {
    if (s[i - 1] == ' ') {
      for (std::size_t k = 0; k < c; ++k) *out++ = s[i + k];
      *out++ = ' ';
      c = 0;
    } else {
      ++c;
    }
  }
}

}  // namespace

void ReverseWords(std::string_view s, std::string& r) {
  // First where the spaces are, eight bytes at a time, then the words from
  // the last on, so that no word's copy waits for the search of the next.
  constexpr std::size_t kMaxSpaces = 64;
  std::uint32_t spaces[kMaxSpaces + 1];
  std::size_t count = 0;
  const char* const begin = s.data();
  const auto size = static_cast<std::uint32_t>(s.size());
  if (s.size() != size) return ReverseWordsByteByByte(s, r);
  std::uint32_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
    for (; size - i >= 8; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, begin + i, sizeof word);
      // The high bit of every byte of `word ^ spaces` that is zero, exactly.
      const std::uint64_t other = word ^ 0x2020202020202020u;
      for (std::uint64_t found = ~(((other & kLow7) + kLow7) | other | kLow7); found != 0; found &= found - 1) {
        if (count == kMaxSpaces) return ReverseWordsByteByByte(s, r);
        spaces[count++] = i + static_cast<std::uint32_t>(std::countr_zero(found)) / 8;
      }
    }
  }
  for (; i < size; ++i) {
    if (begin[i] != ' ') continue;
    if (count == kMaxSpaces) return ReverseWordsByteByByte(s, r);
    spaces[count++] = i;
  }
  if (count == 0) {
    r.clear();
    return;
  }

  // Each space gives the word after it and itself: the result holds every
  // byte from the first space on.
  const std::size_t result_size = size - spaces[0];
  r.resize(result_size + 8);  // room for a short word copied as eight bytes
  char* out = r.data();
  spaces[count] = size;  // where the last word ends
  for (std::size_t k = count; k-- > 0;) {
    const std::size_t length = spaces[k + 1] - spaces[k];  // the word and its space
    const char* const word = begin + spaces[k] + 1;
    if (length <= 8 && size - spaces[k] > 8) {
      std::memcpy(out, word, 8);
    } else {
      std::memcpy(out, word, length - 1);
    }
    out[length - 1] = ' ';
    out += length;
  }
  r.resize(result_size);
}

void NormalizeTable(Workspace& work, Pane& pane) {
  TextRecordFile table(work.PathOf(kTableFile));
  TextRecordFile prefixed(work.PathOf(kPrefixedFile));
  TextRecordFile reversed(work.PathOf(kReversedFile));
  LineNumbers origins;
  work.record_lines().clear();

  RunWithCleanUp(
      [&] {
        // The table file is written in place only in pass 3, once the pane is clear.
        pane.WriteToWorkFile(table.path());
        table.OpenForReading();
        prefixed.CreateForWriting();
        pane.Clear();
        PrefixLines(table, prefixed);
        table.Close();
        prefixed.Close();
        prefixed.OpenForReading();
        reversed.CreateForWriting();
        origins = ReverseLines(prefixed, reversed);
      },
      [&] {
        CloseIfOpen(prefixed);
        CloseIfOpen(reversed);
      });

  reversed.OpenForReading();
  table.CreateForWriting();
  RunWithCleanUp([&] { WriteTable(reversed, table, origins, work.record_lines()); },
                 [&] {
                   reversed.Close();
                   table.Close();
                   reversed.Erase();
                   prefixed.Erase();
                   pane.LoadFromWorkFile(table.path(), table.WroteOnlyCrLfLineBreaks());
                 });
}

void NormalizeTable(Workspace& work, PaneText& pane) {
  MemoryPane memory(pane);
  NormalizeTable(work, memory);
}

}  // namespace kelvaro

#include "convert/normalize_step.h"

#include <cstdint>
#include <optional>

#include "convert/clean_up.h"
#include "convert/gsi_records.h"
#include "convert/long_line.h"
#include "convert/number_text.h"
#include "convert/record.h"
#include "convert/record_checks.h"
#include "convert/source_records.h"
#include "convert/source_refusal.h"
#include "convert/text_record_file.h"

namespace kelvaro {

namespace {

// Closes a file only when it is open, so that a failed open or create is
// reported as itself and not as the close of a file that never opened.
void CloseIfOpen(TextRecordFile& file) {
  if (file.IsOpen()) file.Close();
}

bool IsBlankLine(std::string_view line) { return Trim(line).empty(); }

// Step 2: the pane's text to the table file, as it stands.
void WriteText(TextRecordFile& file, std::string_view text) {
  file.CreateForWriting();
  file.WriteText(text, 0);
  file.Close();
}

// The next line of `in`. A line longer than the read buffer (a source whose
// line breaks were lost, a megabyte of blanks) comes as its
// LongLineReduction, which reads as the same record, so that no pass holds
// more than a buffer of it.
std::string_view ReadLineOrReduction(TextRecordFile& in, LongLineReduction& long_line) {
  bool ends = true;
  std::string_view line = in.ReadLinePiece(ends);
  if (ends) return line;
  long_line.Clear();
  long_line.Add(line);
  while (!ends) {
    line = in.ReadLinePiece(ends);
    long_line.Add(line);
  }
  return long_line.Finish();
}

// Pass 1: every line, with a space before it, so that ReverseWords keeps its
// first word.
void PrefixLines(TextRecordFile& in, TextRecordFile& out) {
  LongLineReduction long_line;
  while (!in.AtEnd()) {
    out.WriteChar(' ');
    out.WriteRecordLine(ReadLineOrReduction(in, long_line));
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

// Raises the refusal of a source that is no text (FindNotTextMark) once the
// records are read up to its line, where the one pass meets it.
void RefuseAtMark(const std::optional<NotTextMark>& not_text, std::size_t source_line) {
  if (not_text && source_line >= not_text->line) throw NotTextError(not_text->sign, not_text->line);
}

// Pass 3: the normalized table, one record for each reversed line that is not
// blank. Reversing a reversed line once more (after a space) gives back its
// source line, with a space before and after it, which reads as the same record.
void WriteTable(TextRecordFile& in, TextRecordFile& out, const LineNumbers& origins,
                const std::optional<NotTextMark>& not_text, NormalizedSource& learned) {
  std::string prefixed;
  std::string restored;
  std::string normalized;
  SourceRecord record;
  RecordChecks checks;
  for (std::size_t index = 0; !in.AtEnd(); ++index) {
    const std::string_view line = in.ReadRecordLine();
    if (IsBlankLine(line)) continue;
    const std::size_t source_line = index < origins.size() ? origins[index] : 0;
    RefuseAtMark(not_text, source_line);
    prefixed.assign(1, ' ');
    prefixed += line;
    ReverseWords(prefixed, restored);
    ReadSourceRecord(restored, source_line, record);
    checks.Check(record, source_line, learned.encoding, learned.warnings);
    normalized.clear();
    AppendNormalizedLine(record, learned.encoding, normalized);
    out.WriteRecordLine(normalized);
    learned.record_lines.push_back(static_cast<std::uint32_t>(source_line));
  }
  RefuseAtMark(not_text, SIZE_MAX);
}

// A GSI source's one pass: each block read as GsiRecords reads it, and the
// records' lines of the normalized table. The blocks' words are apart by
// blanks wherever they stand, so the export's reversals are not needed.
void WriteGsiTable(TextRecordFile& in, TextRecordFile& out, const std::optional<NotTextMark>& not_text,
                   NormalizedSource& learned) {
  GsiRecords records;
  RecordChecks checks;
  LongLineReduction long_line;
  SourceRecord record;
  std::string normalized;
  std::uint32_t source_line = 0;
  try {
    while (!in.AtEnd()) {
      const std::string_view block = ReadLineOrReduction(in, long_line);
      ++source_line;
      RefuseAtMark(not_text, source_line);
      const bool read = records.Read(block, source_line, record);
      records.MoveWarningsTo(learned.warnings);
      if (!read) continue;
      checks.Check(record, source_line, learned.encoding, learned.warnings);
      normalized.clear();
      AppendNormalizedLine(record, learned.encoding, normalized);
      out.WriteRecordLine(normalized);
      learned.record_lines.push_back(source_line);
    }
    RefuseAtMark(not_text, SIZE_MAX);
  } catch (...) {
    records.MoveWarningsTo(learned.warnings);
    throw;
  }
}

// The normalize step of a GSI source: its text goes to the prefixed file and
// its records into the table file.
void NormalizeGsiTable(const Workspace& work, PaneText& pane, const std::optional<NotTextMark>& not_text,
                       NormalizedSource& learned) {
  TextRecordFile table(work.PathOf(kTableFile));
  TextRecordFile source(work.PathOf(kPrefixedFile));
  bool table_begun = false;
  RunWithCleanUp(
      [&] {
        WriteText(source, pane);
        source.OpenForReading();
        table.CreateForWriting();
        table_begun = true;
        pane.clear();
        WriteGsiTable(source, table, not_text, learned);
      },
      [&] {
        CloseIfOpen(source);
        CloseIfOpen(table);
        source.Erase();
        if (table_begun) pane = LoadPaneText(table.path());
      });
}

}  // namespace

std::string ReverseWords(std::string_view s) {
  std::string r;
  ReverseWords(s, r);
  return r;
}

void ReverseWords(std::string_view s, std::string& r) {
  // Every byte from the first space on goes to the result: each space with
  // the word after it. The result is sized once and filled word by word; the
  // words are short, so a byte loop copies them faster than calls of memcpy.
  const std::size_t first_space = s.find(' ');
  r.resize(first_space == std::string_view::npos ? 0 : s.size() - first_space);
  char* out = r.data();
  const char* const begin = s.data();
  const char* word_end = begin + s.size();
  for (const char* p = word_end; p != begin;) {
    if (*--p != ' ') continue;
    for (const char* q = p + 1; q != word_end; ++q) *out++ = *q;
    *out++ = ' ';
    word_end = p;
  }
}

void NormalizeTable(const Workspace& work, PaneText& pane, NormalizedSource& learned) {
  TextRecordFile table(work.PathOf(kTableFile));
  TextRecordFile prefixed(work.PathOf(kPrefixedFile));
  TextRecordFile reversed(work.PathOf(kReversedFile));
  LineNumbers origins;
  learned = NormalizedSource{};
  learned.encoding = EncodingOf(pane);
  const std::optional<NotTextMark> not_text = FindNotTextMark(pane);
  if (SourceFormatOfText(pane) == SourceFormat::kGsi) {
    NormalizeGsiTable(work, pane, not_text, learned);
    return;
  }

  RunWithCleanUp(
      [&] {
        WriteText(table, pane);
        table.OpenForReading();
        prefixed.CreateForWriting();
        pane.clear();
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
  RunWithCleanUp([&] { WriteTable(reversed, table, origins, not_text, learned); },
                 [&] {
                   reversed.Close();
                   table.Close();
                   reversed.Erase();
                   prefixed.Erase();
                   pane = LoadPaneText(table.path());
                 });
}

}  // namespace kelvaro

// Read, normalize and CSV over an arbitrary source, the way the window runs
// them (three passes through work files) and the way kelvaro-convert runs
// them (one pass); both must give the same table and the same error, which
// names the same fault of the same token.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/csv_step.h"
#include "convert/io_error.h"
#include "convert/normalize_step.h"
#include "convert/number_text.h"
#include "convert/pane_text.h"
#include "convert/source_lines.h"
#include "convert/source_refusal.h"
#include "convert/stream_conversion.h"
#include "convert/table_cells.h"
#include "convert/workspace.h"
#include "fuzz/checks.h"
#include "fuzz/number_oracle.h"
#include "fuzz/scratch_folder.h"

namespace kelvaro::fuzz {

namespace fs = std::filesystem;

namespace {

// The error of a source refused as a whole (SourceRefusal), beside IoError's codes.
constexpr int kRefused = -1;

struct Outcome {
  PaneText normalized;  // the left pane after the normalize step
  PaneText csv;         // the right pane after the CSV step
  int error = 0;        // the IoError of either step
  std::size_t error_line = 0;
  std::string fault;    // what the error says of the record

  bool in_csv_step = false;  // the error came from the CSV step
  std::vector<std::uint32_t> record_lines;
  TextEncoding encoding = TextEncoding::kSingleByte;
  std::size_t cut_off = 0;  // the line of a Ctrl-Z that leaves records unread
};

std::vector<std::string_view> CrLfLines(std::string_view text, const std::string& what) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    Require(end != std::string_view::npos, what + " has a line without CR LF");
    lines.push_back(text.substr(0, end));
    Require(lines.back().find_first_of("\r\n") == std::string_view::npos, what + " has a lone CR or LF");
    text.remove_prefix(end + 2);
  }
  return lines;
}

// The separators of a CSV line outside a quoted name.
std::size_t SeparatorsOf(std::string_view line) {
  std::size_t separators = 0;
  bool quoted = false;
  for (const char c : line) {
    if (c == '"') quoted = !quoted;
    if (c == ';' && !quoted) ++separators;
  }
  return separators;
}

void CheckTables(const Outcome& run, std::size_t source_lines) {
  const std::vector<std::string_view> table = CrLfLines(run.normalized, "the normalized table");
  Require(table.size() == run.record_lines.size(), "the normalized table and its record lines differ in count");
  std::uint32_t previous = 0;
  for (const std::uint32_t line : run.record_lines) {
    Require(line > previous && line <= source_lines, "record line " + std::to_string(line) + " out of order");
    previous = line;
  }
  for (const std::string_view line : table) {
    Require(line.size() >= 45, "normalized line shorter than its fields: " + Printable(line));
  }
  if (run.error != 0) Require(run.error == kInvalidInput || run.error == kRefused, "a step raised code " + std::to_string(run.error));
  if (run.error == kRefused && run.in_csv_step) {
    Require(table.empty() && run.csv.empty(), "a table of records refused as having none");
    return;
  }
  if (run.error != 0 && !run.in_csv_step) {
    Require(run.error_line > previous && run.error_line <= source_lines,
            "normalize failed on line " + std::to_string(run.error_line));
    return;
  }
  const std::vector<std::string_view> csv = CrLfLines(run.csv, "the CSV table");
  for (const std::string_view line : csv) {
    Require(SeparatorsOf(line) == 8, "CSV line without nine fields: " + Printable(line));
  }
  if (run.error == 0) {
    Require(csv.size() == table.size(), "the CSV table lost records");
  } else {
    Require(csv.size() < table.size() && run.error_line == run.record_lines[csv.size()],
            "the CSV step failed on line " + std::to_string(run.error_line) + " after " +
                std::to_string(csv.size()) + " records");
  }
}

// The cells a workbook takes from each line of the CSV table: the name field
// of the normalized line without its padding, and numbers of the values the
// normalized line shows (both tables round alike).
void CheckCells(const Outcome& run, TextEncoding encoding) {
  const std::vector<std::string_view> table = CrLfLines(run.normalized, "the normalized table");
  const std::vector<std::string_view> csv = CrLfLines(run.csv, "the CSV table");
  TableCells cells;
  for (std::size_t row = 0; row < csv.size() && row < table.size(); ++row) {
    Require(SplitTableLine(csv[row], cells), "a CSV line does not split into cells: " + Printable(csv[row]));
    std::string_view name = table[row].substr(0, PrefixOfCharacters(table[row], kNameWidth, encoding));
    std::size_t pos = name.size();
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    Require(cells.name == name, "the name cell " + Printable(cells.name) + " of " + Printable(csv[row]));
    for (std::size_t i = 0; i < kNumberCount; ++i) {
      double shown = 0;
      Require(ParseNumber(NextToken(table[row], pos), shown) && cells.numbers[i] == shown,
              "number " + std::to_string(i + 1) + " of the cells of " + Printable(csv[row]));
    }
  }
}

void Note(const IoError& error, Outcome& run) {
  run.error = error.code();
  run.error_line = error.line();
  run.fault = std::to_string(static_cast<int>(error.fault())) + " at number " + std::to_string(error.number()) +
              " of [" + error.token() + "]";
}

void Note(const SourceRefusal& refusal, Outcome& run) {
  run.error = kRefused;
  run.error_line = refusal.line();
  run.fault = refusal.what();
}

// What one click on the CSV button does, in `format`.
Outcome RunWindowSteps(const std::string& source, Workspace& work, const TableFormat& format) {
  Outcome run;
  NormalizedSource learned;
  run.normalized = LoadPaneText(source);
  run.cut_off = LineCutOffByCtrlZ(run.normalized);
  try {
    NormalizeTable(work, run.normalized, learned);
  } catch (const IoError& e) {
    Note(e, run);
  } catch (const SourceRefusal& e) {
    Note(e, run);
  }
  run.record_lines = learned.record_lines;
  run.encoding = learned.encoding;
  // The table file stays for the CSV step, even after a failed record; the
  // intermediate copies never do.
  Require(NamesIn(work.folder()) == std::string(kTableFile),
          "after normalizing the work folder holds " + NamesIn(work.folder()));
  if (run.error != 0) {
    EmptyFolder(work.folder());
    return run;
  }
  bool switched = false;
  try {
    Require(ProduceCsvTable(work, learned, run.csv, [&] { switched = true; }, format) == CsvOutcome::kDone, "no table file");
  } catch (const IoError& e) {
    Note(e, run);
    run.in_csv_step = true;
  } catch (const SourceRefusal& e) {
    Note(e, run);
    run.in_csv_step = true;
  }
  Require(switched, "the CSV step did not switch the buttons");
  Require(NamesIn(work.folder()).empty(), "after the CSV step the work folder holds " + NamesIn(work.folder()));
  return run;
}

// kelvaro-convert's one pass over the same bytes, read `read_size` bytes at a
// time through a buffer of `buffer_size`.
Outcome RunStream(std::string_view bytes, std::size_t buffer_size, std::size_t read_size, const TableFormat& format) {
  std::size_t offset = 0;
  SourceLines lines(
      [&](char* buffer, std::size_t size) {
        const std::size_t n = std::min({size, read_size, bytes.size() - offset});
        bytes.copy(buffer, n, offset);
        offset += n;
        return n;
      },
      buffer_size);
  Outcome run;
  try {
    SourceRecords records(lines);
    ConvertStream(records, [&] { return EncodingOf(bytes); }, format, [&](std::string_view piece) { run.csv += piece; });
    run.cut_off = lines.LineCutOffByCtrlZ();
  } catch (const IoError& e) {
    Note(e, run);
  } catch (const SourceRefusal& e) {
    Note(e, run);
  }
  return run;
}

void CompareWithStream(const Outcome& window, const Outcome& stream, const std::string& how) {
  Require(stream.error == window.error && stream.error_line == window.error_line && stream.fault == window.fault,
          how + ": the one pass failed with " + std::to_string(stream.error) + " on line " +
              std::to_string(stream.error_line) + " (fault " + Printable(stream.fault) + "), the window's steps with " +
              std::to_string(window.error) + " on line " + std::to_string(window.error_line) + " (fault " +
              Printable(window.fault) + ")");
  // After a bad source record the window has no table to compare with.
  if (window.error == 0 || window.in_csv_step) {
    Require(stream.csv == window.csv, how + ": the one pass wrote another table");
  }
  if (window.error == 0) {
    Require(stream.cut_off == window.cut_off, how + ": the one pass found a Ctrl-Z cutting records off on line " +
                                                  std::to_string(stream.cut_off) + ", the window's read on line " +
                                                  std::to_string(window.cut_off));
  }
}

}  // namespace

void CheckConversion(std::string_view bytes) {
  const std::string source = ScratchPath("st1.asc");
  WriteScratchFile(source, bytes);
  const fs::path work_folder = ScratchFolder() / "work";
  fs::create_directories(work_folder);
  Workspace work(work_folder);

  const Outcome window = RunWindowSteps(source, work, TableFormat{});
  std::size_t source_lines = 1;
  const PaneText loaded = WithCrLfLineBreaks(bytes);
  for (std::size_t at = loaded.find("\r\n"); at != PaneText::npos; at = loaded.find("\r\n", at + 2)) ++source_lines;
  CheckTables(window, source_lines);
  if (window.error == 0 || window.in_csv_step) CheckCells(window, window.encoding);

  // Buffers of every size up from one byte, so that lines longer than the
  // buffer come through their reduction, and reads of any length.
  const std::size_t small = 1 + (bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]) % 48);
  CompareWithStream(window, RunStream(bytes, SourceLines::kDefaultBufferSize, bytes.size() + 1, TableFormat{}),
                    "whole");
  CompareWithStream(window, RunStream(bytes, small, 1 + bytes.size() % 7, TableFormat{}),
                    "buffer of " + std::to_string(small));

  // The decimal comma changes the decimal mark of the numbers and nothing else.
  const TableFormat comma{';', ','};
  const Outcome window_comma = RunWindowSteps(source, work, comma);
  CompareWithStream(window_comma, RunStream(bytes, small, bytes.size() + 1, comma), "decimal comma");
  Require(window_comma.csv.size() == window.csv.size(), "the decimal comma changed the table's length");
  for (std::size_t i = 0; i < window.csv.size(); ++i) {
    Require(window_comma.csv[i] == window.csv[i] || (window.csv[i] == '.' && window_comma.csv[i] == ','),
            "the decimal comma changed a byte that is no decimal point");
  }
}

}  // namespace kelvaro::fuzz

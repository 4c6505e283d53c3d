// Read, normalize and CSV over an arbitrary source, the way the window runs
// them (panes in memory) and the way kelvaro-convert runs them (panes in files).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "convert/csv_step.h"
#include "convert/decimal_comma.h"
#include "convert/io_error.h"
#include "convert/normalize_step.h"
#include "convert/pane.h"
#include "convert/pane_text.h"
#include "convert/workspace.h"
#include "fuzz/checks.h"
#include "fuzz/number_oracle.h"
#include "fuzz/scratch_folder.h"

namespace kelvaro::fuzz {

namespace fs = std::filesystem;

namespace {

struct Outcome {
  std::string loaded;      // the left pane after the read
  std::string normalized;  // the left pane after the normalize step
  std::string csv;         // the right pane after the CSV step
  int normalize_error = 0;
  std::size_t normalize_error_line = 0;
  int csv_error = 0;
  std::size_t csv_error_line = 0;
  std::vector<std::uint32_t> record_lines;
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
  if (run.normalize_error != 0) {
    Require(run.normalize_error == 106, "normalize raised code " + std::to_string(run.normalize_error));
    Require(run.normalize_error_line > previous && run.normalize_error_line <= source_lines,
            "normalize failed on line " + std::to_string(run.normalize_error_line));
    return;
  }

  const std::vector<std::string_view> csv = CrLfLines(run.csv, "the CSV table");
  for (const std::string_view line : csv) {
    Require(SeparatorsOf(line) == 8, "CSV line without nine fields: " + Printable(line));
  }
  if (run.csv_error == 0) {
    Require(csv.size() == table.size(), "the CSV table lost records");
  } else {
    Require(run.csv_error == 106, "the CSV step raised code " + std::to_string(run.csv_error));
    Require(csv.size() < table.size() && run.csv_error_line == run.record_lines[csv.size()],
            "the CSV step failed on line " + std::to_string(run.csv_error_line) + " after " +
                std::to_string(csv.size()) + " records");
  }
}

Outcome Run(const std::string& source, Workspace& work, Pane& left, Pane& right,
            const std::function<std::string(const Pane&)>& text_of) {
  Outcome run;
  left.LoadFrom(source);
  run.loaded = text_of(left);
  try {
    NormalizeTable(work, left);
  } catch (const IoError& e) {
    run.normalize_error = e.code();
    run.normalize_error_line = e.line();
  }
  run.normalized = text_of(left);
  run.record_lines = work.record_lines();
  // The table file stays for the CSV step, even after a failed record; the
  // intermediate copies never do.
  Require(NamesIn(work.folder()) == std::string(kTableFile),
          "after normalizing the work folder holds " + NamesIn(work.folder()));
  if (run.normalize_error != 0) {
    EmptyFolder(work.folder());
    return run;
  }
  bool switched = false;
  try {
    Require(ProduceCsvTable(work, right, [&] { switched = true; }) == CsvOutcome::kDone, "no table file");
  } catch (const IoError& e) {
    run.csv_error = e.code();
    run.csv_error_line = e.line();
  }
  Require(switched, "the CSV step did not switch the buttons");
  Require(NamesIn(work.folder()).empty(), "after the CSV step the work folder holds " + NamesIn(work.folder()));
  run.csv = text_of(right);
  return run;
}

// Every line break (CR LF, lone CR, lone LF) made CR LF, a byte at a time.
std::string PlainCrLf(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' || bytes[i] == '\n') {
      out += "\r\n";
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      out.push_back(bytes[i]);
    }
  }
  return out;
}

// The decimal-comma rewrite must not depend on where the table is split into
// pieces, and may only turn points into commas.
void CheckDecimalComma(const std::string& csv, std::size_t split) {
  std::string whole;
  DecimalCommaFilter().Rewrite(csv, whole);
  std::string pieces;
  DecimalCommaFilter filter;
  filter.Rewrite(std::string_view(csv).substr(0, split), pieces);
  filter.Rewrite(std::string_view(csv).substr(split), pieces);
  Require(whole == pieces, "the decimal-comma rewrite depends on the split at " + std::to_string(split));
  Require(whole.size() == csv.size(), "the decimal-comma rewrite changed the length");
  for (std::size_t i = 0; i < csv.size(); ++i) {
    Require(whole[i] == csv[i] || (csv[i] == '.' && whole[i] == ','), "the decimal-comma rewrite changed a byte");
  }
}

}  // namespace

void CheckConversion(std::string_view bytes) {
  const std::string source = ScratchPath("st1.asc");
  WriteScratchFile(source, bytes);
  const fs::path work_folder = ScratchFolder() / "work";
  const fs::path pane_folder = ScratchFolder() / "panes";
  fs::create_directories(work_folder);
  fs::create_directories(pane_folder);
  Workspace work(work_folder);

  PaneText left_text;
  PaneText right_text;
  MemoryPane left_memory(left_text);
  MemoryPane right_memory(right_text);
  const Outcome in_memory = Run(source, work, left_memory, right_memory, [&](const Pane& pane) {
    return &pane == &left_memory ? left_text : right_text;
  });

  FilePane left_file((pane_folder / "left").string());
  FilePane right_file((pane_folder / "right").string());
  const Outcome in_files = Run(source, work, left_file, right_file, [](const Pane& pane) {
    std::string text;
    static_cast<const FilePane&>(pane).ForEachPiece([&](std::string_view piece) {
      text += piece;
      return true;
    });
    return text;
  });

  const std::string expected_load = PlainCrLf(bytes);
  Require(WithCrLfLineBreaks(bytes) == expected_load, "WithCrLfLineBreaks made other line breaks");
  Require(in_memory.loaded == expected_load, "the pane loaded other line breaks");
  Require(in_files.loaded == expected_load, "the file pane loaded other line breaks");
  Require(in_memory.normalized == in_files.normalized, "the normalized tables differ between the panes");
  Require(in_memory.csv == in_files.csv, "the CSV tables differ between the panes");
  Require(in_memory.normalize_error == in_files.normalize_error &&
              in_memory.normalize_error_line == in_files.normalize_error_line &&
              in_memory.csv_error == in_files.csv_error && in_memory.csv_error_line == in_files.csv_error_line,
          "the errors differ between the panes");

  std::size_t source_lines = 1;
  for (std::size_t at = expected_load.find("\r\n"); at != std::string::npos; at = expected_load.find("\r\n", at + 2)) {
    ++source_lines;
  }
  CheckTables(in_memory, source_lines);
  CheckDecimalComma(in_memory.csv, bytes.size() % (in_memory.csv.size() + 1));
}

}  // namespace kelvaro::fuzz

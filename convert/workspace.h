#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert/line_numbers.h"

namespace kelvaro {

// The work files' names: the table file, the prefixed and reversed copies of
// the normalize passes, and the CSV table.
inline constexpr std::string_view kTableFile = "00.asc";
inline constexpr std::string_view kPrefixedFile = "00.asc.bak";
inline constexpr std::string_view kReversedFile = "00v.asc";
inline constexpr std::string_view kCsvTableFile = "KelvaroTable.csv";

// Where the steps keep their work files. The program's own workspace is a
// folder private to the running program (owner-only rights, under the system's
// temporary location), removed with everything in it when the workspace ends,
// or when a signal ends the program (SIGINT, SIGTERM, SIGHUP), so that the
// steps never touch a user's file of the same name and work even when the
// current folder cannot be written.
//
// It also remembers, for each record of the last normalized table, the source
// line it came from, so that an error in a later step can name that line.
class Workspace {
 public:
  // A new private folder. Raises std::filesystem::filesystem_error on failure.
  static std::unique_ptr<Workspace> CreatePrivate();
  // A folder the caller owns and keeps (tests point the steps there).
  explicit Workspace(std::filesystem::path folder);
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  const std::filesystem::path& folder() const { return folder_; }
  std::string PathOf(std::string_view work_file) const;

  // 1-based source line numbers, one for each record of the normalized table.
  LineNumbers& record_lines() { return record_lines_; }
  const LineNumbers& record_lines() const { return record_lines_; }

 private:
  Workspace(std::filesystem::path folder, bool owned);

  std::filesystem::path folder_;
  bool owned_;
  LineNumbers record_lines_;
};

}  // namespace kelvaro

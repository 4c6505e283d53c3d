#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert/text_encoding.h"

namespace kelvaro {

// The work files' names: the table file, the prefixed and reversed copies of
// the normalize passes, and the CSV table.
inline constexpr std::string_view kTableFile = "00.asc";
inline constexpr std::string_view kPrefixedFile = "00.asc.bak";
inline constexpr std::string_view kReversedFile = "00v.asc";
inline constexpr std::string_view kCsvTableFile = "KelvaroTable.csv";

// 1-based source line numbers, one for each record of a table.
using LineNumbers = std::vector<std::uint32_t>;

// Where the window's steps keep their work files. The program's own workspace
// is a folder private to the running program (owner-only rights, under the
// system's temporary folder), removed with everything in it when the
// workspace ends, so that the steps never touch a user's file of the same
// name and work even when the current folder cannot be written.
//
// It also keeps what the last normalize step learned of its source for the
// CSV step: the source line of every record, so that an error can name it,
// and how the source's text is encoded, which decides the name field's width.
class Workspace {
 public:
  // A new private folder. Its folder and work files are also registered with
  // signal_clean_up, which removes them if a signal ends the program once
  // main() has installed its handlers. Raises std::filesystem::filesystem_error
  // when the folder cannot be made.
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
  TextEncoding source_encoding() const { return source_encoding_; }
  void set_source_encoding(TextEncoding encoding) { source_encoding_ = encoding; }

 private:
  Workspace(std::filesystem::path folder, bool owned);

  std::filesystem::path folder_;
  bool owned_;
  LineNumbers record_lines_;
  TextEncoding source_encoding_ = TextEncoding::kSingleByte;
};

// The system's folder for temporary files: $TMPDIR when it is set and not
// empty, else /tmp; on Windows the user's temporary folder.
std::filesystem::path TemporaryFolder();

}  // namespace kelvaro
